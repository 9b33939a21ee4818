// The batch run against a server that refuses the password of config.ini.
#include "cli/BatchRun.h"

#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace ledrix {
namespace {

namespace fs = std::filesystem;

// The error goes to standard error with the server's text; the password shows nowhere.
TEST(BatchFaults, PasswordSbagliataNonCompareNeiMessaggi) {
    // Skips the test unless a database server is available.
    LEDRIX_REQUIRE_SERVER();
    test::TempDir dir;
    // The practice is created on the server with the real login, so only the password written in
    // config.ini is wrong.
    const std::string pratica =
        test::createPracticeDb(test::serverDbName(dir, "a.fdb"), {}, test::serverLogin());
    const std::string config = test::fixtureDbName(test::createConfigDb(dir.file("config.fdb")));
    const fs::path out = dir.path() / "out";
    // The random seed makes the wrong password a string that is unlikely to turn up by chance, so
    // not finding it in either stream shows it was not printed.
    const std::string password =
        "Sbagliata9-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed());
    test::writeConfigIni(dir.path() / "config.ini",
                         "[Database]\nconfig=" + config + "\nuser=SYSDBA\npwd=" + password +
                             "\n[File]\nA=" + pratica + "\n[Generale]\nCartellaSalvataggio=" +
                             out.string() + "\nCreaSottocartelle=0\n");
    cli::BatchOptions o;
    o.config = dir.path() / "config.ini";
    o.dal = TDateTime::fromDate(2024, 1, 1);
    o.al = TDateTime::fromDate(2024, 12, 31);
    std::ostringstream sout, serr;
    // Exit code 1 for the failed connection; the last argument is the run's date.
    EXPECT_EQ(cli::eseguiBatch(o, sout, serr, TDateTime::fromDate(2024, 12, 31)), 1);
    EXPECT_NE(serr.str().find("Your user name and password are not defined"), std::string::npos)
        << serr.str();
    EXPECT_EQ(serr.str().find(password), std::string::npos) << serr.str();
    EXPECT_EQ(sout.str().find(password), std::string::npos) << sout.str();
    // The connection fails before anything is written, so the export folder is never created.
    EXPECT_FALSE(fs::exists(out));
}

} // namespace
} // namespace ledrix
