// Connections through the Firebird server on this machine (host:path names). Skipped unless
// LEDRIX_FB_SERVER names the server. The Windows build runs them under Wine too, with the
// Windows client against the same Linux server.
#include "data/TDataModule1.h"
#include "firebird/Firebird.h"
#include "platform/Errors.h"
#include "support/FixtureDb.h"
#include "support/NessunOperatore.h"

#include <gtest/gtest.h>

using namespace ledrix;
using namespace ledrix::test;

// Creates a practice database on the server, writes a row through one connection, and reads it
// back through a second one using a named parameter.
TEST(FirebirdServer, HostPathConnectionReadsAndWrites) {
    LEDRIX_REQUIRE_SERVER();
    TempDir dir;
    const std::string name = createPracticeDb(serverDbName(dir, "server.fdb"), {}, serverLogin());
    // rfind with start position 0 tests a prefix: the returned name must begin with the server
    // host, a colon and an absolute path.
    EXPECT_EQ(name.rfind(serverHost() + ":/", 0), 0u);
    {
        FixtureConnection db(name, serverLogin());
        // The surname has an apostrophe and an accented capital, and the date is a leap day, so
        // both text and date make a full round trip.
        insertRow(db, "ANAGRAFICA",
                  {{"CODICE_CLIENTE", 1},
                   {"COGNOME", "D'Àngelo"},
                   {"DATA_DI_NASCITA", TDateTime::fromDate(1980, 2, 29)}});
        db.commit();
    }
    FixtureConnection db(name, serverLogin());
    FbStatement st(db.connection(), db.transaction(),
                   "select cognome, data_di_nascita from anagrafica where codice_cliente = :C");
    st.setParamInteger("C", 1);
    st.execute();
    ASSERT_FALSE(st.eof());
    EXPECT_EQ(st.asString("COGNOME"), "D'Àngelo");
    EXPECT_EQ(st.asDateTime("DATA_DI_NASCITA"), TDateTime::fromDate(1980, 2, 29));
}

// The connection is given a wrong password on purpose: the error text must carry the server's
// message and must not echo the password.
TEST(FirebirdServer, WrongPasswordGivesTheServerTextWithoutThePassword) {
    LEDRIX_REQUIRE_SERVER();
    TempDir dir;
    const std::string name = createPracticeDb(serverDbName(dir, "server.fdb"), {}, serverLogin());
    FbConnection db(name);
    db.params() = {"user_name=SYSDBA", "password=Sbagliata9", "lc_ctype=ISO8859_1"};
    try {
        db.connect();
        FAIL() << "connected with a wrong password";
    } catch (const EDatabaseError& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("Your user name and password are not defined"), std::string::npos) << m;
        EXPECT_EQ(m.find("Sbagliata9"), std::string::npos) << m;
    }
    // A failed connect leaves the connection closed.
    EXPECT_FALSE(db.connected());
}

// The ini names the host, the config path and the login; the module must join host and path as
// host:path and then open COMUNI through that name.
TEST(FirebirdServer, DataModuleReachesTheConfigurationDatabaseThroughHost) {
    LEDRIX_REQUIRE_SERVER();
    TempDir dir;
    const std::string path = serverPath(dir.file("config.fdb"));
    createConfigDb(serverHost() + ":" + path, serverLogin());
    writeConfigIni(dir.path() / "config.ini",
                   "[Database]\nhost=" + serverHost() + "\nconfig=" + path +
                       "\nuser=SYSDBA\npwd=" + serverLogin().password + "\n");
    NessunOperatore op;
    TDataModule1 dm(dir.path() / "config.ini", op);
    EXPECT_EQ(dm.connessioni.IBDatabaseConfig.databaseName(), serverHost() + ":" + path);
    dm.connessioni.IBDatabaseConfig.connect();
    dm.connessioni.IBTransactionConfig.start();
    dm.IBDataSetComuni.open();
    EXPECT_FALSE(dm.IBDataSetComuni.eof());
    dm.IBDataSetComuni.close();
    dm.connessioni.IBDatabaseConfig.disconnect();
}
