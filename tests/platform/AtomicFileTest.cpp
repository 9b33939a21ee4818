#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "support/SenzaPrivilegi.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
using ledrix::atomicTempTarget;
using ledrix::EFileError;
using ledrix::writeFileAtomic;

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

    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int entries() const {
        return static_cast<int>(
            std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }

    fs::path dir_;
};

TEST_F(AtomicFileTest, CreatesAndReplacesWithExactBytes) {
    const fs::path f = dir_ / "a.txt";
    writeFileAtomic(f, std::string("one\r\n\0two", 9));
    EXPECT_EQ(slurp(f), std::string("one\r\n\0two", 9));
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
    EXPECT_EQ(slurp(f), "new");

    EXPECT_EQ(ledrix::test::senzaPrivilegi([&] {
                  writeFileAtomic(f, "mine");
                  return 0;
              }),
              0);
    EXPECT_EQ(slurp(f), "mine");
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

TEST(AtomicFileTempNames, OnlyTheWritersOwnTemporaryNamesAreRecognised) {
    struct {
        const char* name;
        const char* target;
    } cases[] = {
        {".RAODO_Fatture.txt.a1B2c3", "RAODO_Fatture.txt"},
        {".ODO_Clienti.txt.XXXXXX", "ODO_Clienti.txt"},
        {".config.ini.Zz9Zz9", "config.ini"},
        {"RAODO_Fatture.txt", ""},
        {".RAODO_Fatture.txt", ""},
        {".RAODO_Fatture.txt.abc", ""},    // five letters short
        {".RAODO_Fatture.txt.abc12-", ""}, // not a letter or digit
        {"RAODO_Fatture.txt.abc123", ""},  // not hidden
        {".RAODO_Fatture.txtXabc123", ""}, // no dot before the random part
        {"..abc123", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(atomicTempTarget(c.name), c.target) << c.name;
}

} // namespace
