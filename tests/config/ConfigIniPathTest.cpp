/*
 * Tests where TConfigurazione::iniPathFor puts config.ini, given the program's folder and the
 * documents folder. It picks the program's folder when that folder is writable or no documents
 * folder is known. On POSIX, when the program's folder is read-only, it picks "Ledrix
 * Export/config.ini" under the documents, and a first save creates that folder. A config.ini
 * already beside the program still wins. The fixture builds fresh folders per test, and
 * defaultIniPath must agree with iniPathFor on the running program's folders.
 */
#include "config/TConfigurazione.h"

#include "platform/Paths.h"
#include "support/SenzaPrivilegi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ledrix {
namespace {

namespace fs = std::filesystem;

class ConfigIniPath : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the test and removed before use, so files left by an earlier
        // run cannot change the outcome; the documents folder gets a non-ASCII name through
        // pathFromUtf8.
        base_ = fs::temp_directory_path() /
                pathFromUtf8(std::string("ledrix-percorso-ini-") +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base_);
        programma_ = base_ / "Programma";
        documenti_ = base_ / pathFromUtf8("Documenti di Niccolò");
        fs::create_directories(programma_);
        fs::create_directories(documenti_);
    }
    void TearDown() override {
        std::error_code ec;
        // Write permission is restored first, because entries inside a read-only folder cannot be
        // removed and remove_all would leave them behind.
        fs::permissions(programma_, fs::perms::all, ec);
        fs::remove_all(base_, ec);
    }

    fs::path base_;
    fs::path programma_;
    fs::path documenti_;
};

TEST_F(ConfigIniPath, BesideTheProgramWhenItsFolderIsWritable) {
    EXPECT_EQ(TConfigurazione::iniPathFor(programma_, documenti_), programma_ / "config.ini");
    // No documents folder known: nowhere else to go.
    EXPECT_EQ(TConfigurazione::iniPathFor(programma_, fs::path()), programma_ / "config.ini");
}

#ifndef _WIN32
// A program folder that the operator may not write (Program Files on Windows, where ACLs
// decide; here POSIX mode bits, checked as an unprivileged user).
TEST_F(ConfigIniPath, DocumentsFolderWhenTheProgramsFolderIsReadOnly) {
    fs::permissions(programma_, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    // Base and documents stay fully open so the unprivileged process can create "Ledrix Export"
    // inside the documents.
    fs::permissions(base_, fs::perms::all);
    fs::permissions(documenti_, fs::perms::all);
    const fs::path atteso = documenti_ / "Ledrix Export" / "config.ini";
    // The lambda's result is an exit code: 0 for the expected path and a saved value read back, 1
    // for a wrong path, 2 for a value lost.
    const int esito = test::senzaPrivilegi([&] {
        if (TConfigurazione::iniPathFor(programma_, documenti_) != atteso)
            return 1;
        // The folder in the documents is there for the first save.
        TConfigurazione c(atteso);
        c.FMastro = "99999";
        c.salvaconfig();
        return TConfigurazione(atteso).FMastro == "99999" ? 0 : 2;
    });
    EXPECT_EQ(esito, 0);
    EXPECT_TRUE(fs::is_regular_file(atteso));

    // A config.ini already beside the program stays the one used.
    fs::permissions(programma_, fs::perms::all);
    // The file is written while the folder is open, then the folder is made read-only again.
    std::ofstream(programma_ / "config.ini") << "[Ledrix]\r\n";
    fs::permissions(programma_, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EQ(test::senzaPrivilegi([&] {
                  return TConfigurazione::iniPathFor(programma_, documenti_) ==
                                 programma_ / "config.ini"
                             ? 0
                             : 1;
              }),
              0);
}
#endif

TEST_F(ConfigIniPath, TheRunningProgramsOwnFolder) {
    EXPECT_EQ(TConfigurazione::defaultIniPath(),
              TConfigurazione::iniPathFor(executableFolder(), documentsFolder()));
}

} // namespace
} // namespace ledrix
