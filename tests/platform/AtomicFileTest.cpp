#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "support/LeggiFile.h"
#include "support/SenzaPrivilegi.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using ledrix::atomicTempTarget;
using ledrix::EFileError;
using ledrix::writeFileAtomic;
using ledrix::test::leggiFile;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() /
            ("ledrix-atomic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    int entries() const {
        return static_cast<int>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWithExactBytes) {
    const fs::path f = dir_ / "a.txt";
    writeFileAtomic(f, std::string("one\r\n\0two", 9));
    EXPECT_EQ(leggiFile(f), std::string("one\r\n\0two", 9));
    writeFileAtomic(f, "");
    EXPECT_TRUE(fs::exists(f));
    EXPECT_EQ(fs::file_size(f), 0u);
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFileTest, TargetThatIsAFolderFailsAndLeavesNoTemporaryFile) {
    const fs::path f = dir_ / "b.txt";
    fs::create_directory(f);
    try {
        writeFileAtomic(f, "data");
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_NE(std::string(e.what()).find("b.txt"), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind("Impossibile scrivere il file ", 0), 0u);
    }
    EXPECT_TRUE(fs::is_directory(f));
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFileTest, MissingFolderFails) {
    EXPECT_THROW(writeFileAtomic(dir_ / "none" / "c.txt", "x"), EFileError);
    EXPECT_FALSE(fs::exists(dir_ / "none"));
}

// Owners, groups and modes are POSIX matters; Windows applies the folder's access rules.
#ifndef _WIN32
struct stat statOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
}

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

// A run as root over a user's private file leaves it that user's, with its mode; a run of
// the user itself then still writes it.
TEST_F(AtomicFileTest, ReplacingKeepsOwnerGroupAndMode) {
    const fs::path f = dir_ / "config.ini";
    writeFileAtomic(f, "old");
    ASSERT_EQ(::chown(f.c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(::chmod(f.c_str(), 0600), 0);
    fs::permissions(dir_, fs::perms::all); // the user's own run renames in this folder too

    writeFileAtomic(f, "new");
    const struct stat st = statOf(f);
    EXPECT_EQ(st.st_uid, kNobody);
    EXPECT_EQ(st.st_gid, kNogroup);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(leggiFile(f), "new");

    EXPECT_EQ(ledrix::test::senzaPrivilegi([&] {
                  writeFileAtomic(f, "mine");
                  return 0;
              }),
              0);
    EXPECT_EQ(leggiFile(f), "mine");
    EXPECT_EQ(statOf(f).st_uid, kNobody);
}

TEST_F(AtomicFileTest, APrivateNewFileIsForItsOwnerOnly) {
    const fs::path nuovo = dir_ / "nuovo.ini", esistente = dir_ / "esistente.ini";
    writeFileAtomic(esistente, "x");
    ASSERT_EQ(::chmod(esistente.c_str(), 0640), 0);
    writeFileAtomic(nuovo, "pwd=segreta", true);
    writeFileAtomic(esistente, "pwd=segreta", true);
    EXPECT_EQ(statOf(nuovo).st_mode & 07777, 0600u);
    // An existing file keeps the mode its owner gave it.
    EXPECT_EQ(statOf(esistente).st_mode & 07777, 0640u);
}

#endif

TEST(AtomicFileTempNames, OnlyTheWritersOwnTemporaryNamesAreRecognised) {
    struct {
        const char* name;
        const char* target;
    } cases[] = {
        {".RAODO_Fatture.txt.ledrix-0a1b2c3d.tmp", "RAODO_Fatture.txt"},
        {".config.ini.ledrix-FFFFFFFF.tmp", "config.ini"},
        {"..ledrix-export.pending.ledrix-00000000.tmp", ".ledrix-export.pending"},
        // Earlier Windows builds: process id and counter.
        {".RAODO_Fatture.txt.1234-5678.tmp", "RAODO_Fatture.txt"},
        {".config.ini.1-2.tmp", "config.ini"},
        {"RAODO_Fatture.txt", ""},
        {".RAODO_Fatture.txt", ""},
        {"RAODO_Fatture.txt.ledrix-0a1b2c3d.tmp", ""},  // not hidden
        {".RAODO_Fatture.txt.ledrix-0a1b2c3.tmp", ""},  // seven digits
        {".RAODO_Fatture.txt.ledrix-0a1b2c3g.tmp", ""}, // not hexadecimal
        {".RAODO_Fatture.txt.ledrix-0a1b2c3d", ""},
        {".RAODO_Fatture.txt.ledrix-0a1b2c3d.tmp.bak", ""},
        {".ledrix-0a1b2c3d.tmp", ""}, // no target
        // Names a user gives to copies of his own: never taken for temporary files.
        {".RAODO_Fatture.txt.backup", ""},
        {".RAODO_Fatture.txt.a1B2c3", ""},
        {".RAODO_Fatture.txt.1234.tmp", ""},
        {".RAODO_Fatture.txt.12a4-5678.tmp", ""},
        {".RAODO_Fatture.txt.1234-5678", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(atomicTempTarget(c.name), c.target) << c.name;
}

// A read-only file keeps its bytes, as writing it in place would; the Windows branch sees
// the read-only attribute that these permissions set there.
TEST_F(AtomicFileTest, ReadOnlyTargetIsRefusedAndKept) {
    const fs::path f = dir_ / "sola-lettura.txt";
    writeFileAtomic(f, "prima");
    const fs::perms lettura =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    fs::permissions(f, lettura);
    const int esito = ledrix::test::senzaPrivilegi([&] {
        try {
            writeFileAtomic(f, "dopo");
        } catch (const EFileError& e) {
            return std::string(e.what()).find("sola-lettura.txt") != std::string::npos ? 0 : 2;
        }
        return 1;
    });
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(esito, 0);
    EXPECT_EQ(leggiFile(f), "prima");
    EXPECT_EQ(entries(), 1);
}

TEST_F(AtomicFileTest, AccentedNamesInFolderAndFile) {
    const fs::path folder = dir_ / ledrix::pathFromUtf8("Società");
    fs::create_directory(folder);
    const fs::path f = folder / ledrix::pathFromUtf8("RAODO_Attività.txt");
    writeFileAtomic(f, "caffè");
    writeFileAtomic(f, "caffè\r\n");
    EXPECT_EQ(leggiFile(f), "caffè\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// Two writers of the same file never share a temporary file: each replacement is whole and
// nothing is left over.
TEST_F(AtomicFileTest, ConcurrentWritersEachReplaceTheWholeFile) {
    const fs::path f = dir_ / "condiviso.txt";
    const std::string a(20000, 'a'), b(30000, 'b');
    std::vector<std::string> errori(2);
    auto scrivi = [&](const std::string& testo, std::string& errore) {
        for (int i = 0; i < 100; ++i) {
            try {
                writeFileAtomic(f, testo);
            } catch (const EFileError& e) {
                errore = e.what();
            }
        }
    };
    std::thread t1(scrivi, std::cref(a), std::ref(errori[0]));
    std::thread t2(scrivi, std::cref(b), std::ref(errori[1]));
    t1.join();
    t2.join();
#ifndef _WIN32
    // Windows may refuse to replace a file that the other writer is moving at that very
    // moment; such a refusal leaves the file whole, which is what is checked below.
    EXPECT_EQ(errori[0], "");
    EXPECT_EQ(errori[1], "");
#endif
    const std::string fine = leggiFile(f);
    EXPECT_TRUE(fine == a || fine == b) << fine.size();
    EXPECT_EQ(entries(), 1);
}

} // namespace
