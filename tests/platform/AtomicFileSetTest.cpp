// Files replaced together: nothing changes before the commit, a failure before it leaves the
// previous files whole, and a commit killed between its renames is completed later.
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "support/LeggiFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ledrix::AtomicFileSet;
using ledrix::EFileError;
using ledrix::InterruptedSet;

namespace {

const std::vector<std::string> kNomi{"RAODO_Clienti.txt", "RAODO_Fatture.txt",
                                     "RAODO_Deposito.txt"};

class AtomicFileSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ =
            fs::temp_directory_path() /
            ("ledrix-insieme-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const std::string& n : kNomi)
            scrivi(n, "vecchio " + n);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void scrivi(const std::string& nome, const std::string& testo) const {
        std::ofstream(dir_ / nome, std::ios::binary) << testo;
    }
    std::string leggi(const std::string& nome) const {
        return ledrix::test::leggiFile(dir_ / nome);
    }
    std::vector<std::string> nomi() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<std::string> nomiOrdinati() const {
        std::vector<std::string> out = kNomi;
        std::sort(out.begin(), out.end());
        return out;
    }
    void riempi(AtomicFileSet& insieme) const {
        for (const std::string& n : kNomi)
            insieme.add(n, "nuovo " + n);
    }

    fs::path dir_;
};

TEST_F(AtomicFileSetTest, NothingChangesBeforeTheCommitThenEverything) {
    AtomicFileSet insieme(dir_);
    riempi(insieme);
    for (const std::string& n : kNomi)
        EXPECT_EQ(leggi(n), "vecchio " + n);
    // Three hidden temporary files, each named after its target.
    int temporanei = 0;
    for (const std::string& n : nomi())
        temporanei += ledrix::atomicTempTarget(n).empty() ? 0 : 1;
    EXPECT_EQ(temporanei, 3);

    std::vector<std::string> sostituiti;
    insieme.commit([&](const std::string& n) { sostituiti.push_back(n); });
    EXPECT_EQ(sostituiti, kNomi);
    for (const std::string& n : kNomi)
        EXPECT_EQ(leggi(n), "nuovo " + n);
    EXPECT_EQ(nomi(), nomiOrdinati());
}

// An exception before the commit (a value that does not fit, an interruption) takes the
// temporary files with it; the previous files stay.
TEST_F(AtomicFileSetTest, AnExceptionBeforeTheCommitLeavesThePreviousFiles) {
    try {
        AtomicFileSet insieme(dir_);
        riempi(insieme);
        throw std::runtime_error("interrotto");
    } catch (const std::runtime_error&) {
    }
    for (const std::string& n : kNomi)
        EXPECT_EQ(leggi(n), "vecchio " + n);
    EXPECT_EQ(nomi(), nomiOrdinati());
}

TEST_F(AtomicFileSetTest, AFolderInAFilesPlaceStopsTheSetBeforeAnyReplacement) {
    fs::create_directory(dir_ / "RAODO_Incassi.txt");
    {
        AtomicFileSet insieme(dir_);
        riempi(insieme);
        try {
            insieme.add("RAODO_Incassi.txt", "nuovo");
            FAIL() << "no error";
        } catch (const EFileError& e) {
            EXPECT_NE(std::string(e.what()).find("RAODO_Incassi.txt"), std::string::npos)
                << e.what();
        }
    }
    for (const std::string& n : kNomi)
        EXPECT_EQ(leggi(n), "vecchio " + n);
    EXPECT_TRUE(fs::is_directory(dir_ / "RAODO_Incassi.txt"));
    EXPECT_EQ(nomi().size(), 4u);
}

TEST_F(AtomicFileSetTest, NoNoteNothingToComplete) {
    const InterruptedSet r = ledrix::completeInterruptedSet(dir_);
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.files.empty());
    EXPECT_FALSE(ledrix::pendingInterruptedSet(dir_).found);
}

// A note that someone else wrote, or that names anything but the program's temporary file of
// the same target, renames nothing.
TEST_F(AtomicFileSetTest, ANoteRenamesOnlyTheProgramsTemporaryFileOfTheSameTarget) {
    scrivi(".RAODO_Fatture.txt.ledrix-0a1b2c3d.tmp", "altro");
    scrivi("segreto.txt", "segreto");
    const std::string casi[] = {
        "ledrix-export insieme 1\nsegreto.txt\tRAODO_Clienti.txt\nfine\n",
        "ledrix-export insieme "
        "1\n.RAODO_Fatture.txt.ledrix-0a1b2c3d.tmp\tRAODO_Clienti.txt\nfine\n",
        "ledrix-export insieme 1\n.RAODO_Fatture.txt.ledrix-0a1b2c3d.tmp\tRAODO_Fatture.txt\n",
        "altro\n.RAODO_Fatture.txt.ledrix-0a1b2c3d.tmp\tRAODO_Fatture.txt\nfine\n",
    };
    for (const std::string& nota : casi) {
        SCOPED_TRACE(nota);
        scrivi(ledrix::kAtomicSetNote, nota);
        EXPECT_TRUE(ledrix::pendingInterruptedSet(dir_).files.empty());
        const InterruptedSet r = ledrix::completeInterruptedSet(dir_);
        EXPECT_TRUE(r.found);
        EXPECT_TRUE(r.files.empty());
        EXPECT_FALSE(fs::exists(dir_ / ledrix::kAtomicSetNote));
        for (const std::string& n : kNomi)
            EXPECT_EQ(leggi(n), "vecchio " + n);
        EXPECT_EQ(leggi("segreto.txt"), "segreto");
    }
}

#ifndef _WIN32
// A process killed after the first rename (here it ends itself there) leaves one new file
// among the old ones, the note and the other temporary files; the completion puts them in
// place, so the folder holds the whole new set.
TEST_F(AtomicFileSetTest, ACommitKilledBetweenItsRenamesIsCompletedLater) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        AtomicFileSet insieme(dir_);
        riempi(insieme);
        insieme.commit([](const std::string&) { ::_exit(0); });
        ::_exit(1);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    ASSERT_TRUE(WIFEXITED(stato));
    ASSERT_EQ(WEXITSTATUS(stato), 0);
    EXPECT_EQ(leggi(kNomi[0]), "nuovo " + kNomi[0]);
    EXPECT_EQ(leggi(kNomi[1]), "vecchio " + kNomi[1]);
    EXPECT_TRUE(fs::exists(dir_ / ledrix::kAtomicSetNote));

    const InterruptedSet pendenti = ledrix::pendingInterruptedSet(dir_);
    EXPECT_TRUE(pendenti.found);
    EXPECT_EQ(pendenti.files, (std::vector<std::string>{kNomi[1], kNomi[2]}));
    EXPECT_EQ(leggi(kNomi[1]), "vecchio " + kNomi[1]) << "reading changed a file";

    const InterruptedSet r = ledrix::completeInterruptedSet(dir_);
    EXPECT_TRUE(r.found);
    EXPECT_EQ(r.files, (std::vector<std::string>{kNomi[1], kNomi[2]}));
    EXPECT_TRUE(r.failed.empty());
    for (const std::string& n : kNomi)
        EXPECT_EQ(leggi(n), "nuovo " + n);
    EXPECT_EQ(nomi(), nomiOrdinati());
    EXPECT_FALSE(ledrix::completeInterruptedSet(dir_).found);
}
#endif

// A rename refused between others (a folder with files put in place of the second target
// after the files were written) keeps the note and the temporary files not yet in place, so
// the set is reported and, the folder gone, completed.
TEST_F(AtomicFileSetTest, ARenameRefusedInTheMiddleLeavesTheSetToComplete) {
    {
        AtomicFileSet insieme(dir_);
        riempi(insieme);
        fs::remove(dir_ / kNomi[1]);
        fs::create_directory(dir_ / kNomi[1]);
        scrivi(kNomi[1] + "/dentro.txt", "dentro");
        EXPECT_THROW(insieme.commit({}), EFileError);
    }
    EXPECT_EQ(leggi(kNomi[0]), "nuovo " + kNomi[0]);
    EXPECT_EQ(leggi(kNomi[2]), "vecchio " + kNomi[2]);
    EXPECT_EQ(ledrix::pendingInterruptedSet(dir_).files,
              (std::vector<std::string>{kNomi[1], kNomi[2]}));

    fs::remove_all(dir_ / kNomi[1]);
    const InterruptedSet r = ledrix::completeInterruptedSet(dir_);
    EXPECT_EQ(r.files, (std::vector<std::string>{kNomi[1], kNomi[2]}));
    for (const std::string& n : kNomi)
        EXPECT_EQ(leggi(n), "nuovo " + n);
    EXPECT_EQ(nomi(), nomiOrdinati());
}

} // namespace
