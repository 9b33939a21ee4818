#pragma once

// Real Firebird databases for tests.
//
//   TempDir dir;                                        // removed with its contents at the end
//   auto pratica = createPracticeDb(dir.file("p.fdb")); // embedded engine, practice.sql schema
//   FixtureConnection db(pratica);                      // connected, transaction started
//   insertRow(db, "CONTAB", {{"CODICE_CLIENTE", 1}, {"NUMERO_CARTELLA", 1}, {"AUTOID", 1},
//                            {"TIPO", 1}, {"DATA", TDateTime::fromDate(2024, 3, 5)},
//                            {"IMPORTO", Currency::fromInt(100)}, {"COGNOME", "Rossi"}});
//   db.commit();
//   writeConfigIni(dir.file("config.ini"), "[File]\nA=" + pratica + "\n");
//
// Database names: a local path uses the embedded engine (no server; the password is not
// checked); in the Windows build, which has only the client, the fixtures reach a local path
// through the test server instead (fixtureDbName). With a server (env LEDRIX_FB_SERVER set, e.g.
// 127.0.0.1) use serverDbName(dir, "p.fdb") for a "host:/path" name in a 0777 folder; SYSDBA and
// env LEDRIX_FB_PASSWORD (default "masterkey"). A test that needs the server starts with
// LEDRIX_REQUIRE_SERVER().
//
// Every connection made here uses lc_ctype ISO8859_1 and dialect 1, as the program does for
// practice databases. The schemas are the program's own (src/demo/schema, built in):
// practice.sql (CONTAB, ANAGRAFICA, CLINICA), config.sql (COMUNI); the data script
// config-data.sql (a few municipalities) lives in tests/fixtures (LEDRIX_FIXTURES_DIR). A practice
// database without the optional CONTAB columns SESSO, DATA_DI_NASCITA, NATO_A, PIVA: pass "ALTER
// TABLE CONTAB DROP SESSO; ..." as extra SQL.

#include "firebird/Firebird.h"
#include "tables/MemTable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ledrix::test {

// A fresh folder under the system's temporary folder, mode 0777 (a Firebird server running
// as another user can create files in it); removed with its contents when destroyed.
// The folder the tests' temporary folders go in (LEDRIX_TEST_TMPDIR, or the system's).
std::filesystem::path testTempBase();

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // path() / name, as a string.
    std::string file(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Text of a file of tests/fixtures.
std::string fixtureText(std::string_view fileName);

// Statements of an SQL script, split at ';' outside quotes and comments. Comment-only pieces,
// "SET SQL DIALECT", "SET NAMES", "CREATE DATABASE", "CONNECT" and "COMMIT" are left out.
std::vector<std::string> splitSqlScript(std::string_view script);

struct FbLogin {
    std::string user = "SYSDBA";
    std::string password = "masterkey";
};
// SYSDBA with env LEDRIX_FB_PASSWORD (default "masterkey").
FbLogin serverLogin();

// Creates a new dialect-1 database `name` (default character set NONE) and runs each
// statement of `script`, each committed. Throws EDatabaseError with the server's text.
void createDatabase(const std::string& name, std::string_view script, const FbLogin& login = {});
// Runs each statement of `script` on an existing database, each committed.
void runSql(const std::string& name, std::string_view script, const FbLogin& login = {});

// practice.sql (+ extra SQL) at `name`; returns `name`.
std::string createPracticeDb(const std::string& name, std::string_view extraSql = {},
                             const FbLogin& login = {});
// config.sql + config-data.sql at `name`; returns `name`.
std::string createConfigDb(const std::string& name, const FbLogin& login = {});

// A connection with its own read-committed transaction that does not wait for locks,
// connected and started; destroyed: rolled back and disconnected.
class FixtureConnection {
public:
    explicit FixtureConnection(const std::string& name, const FbLogin& login = {});
    FbConnection& connection() { return db_; }
    FbTransaction& transaction() { return tr_; }
    // Commits and starts a new transaction.
    void commit();

private:
    FbConnection db_;
    FbTransaction tr_;
};

// One column value of a row to insert; a Value (null, text, integer, date, amount).
using Colonne = std::vector<std::pair<std::string, Value>>;
// INSERT INTO table (names...) VALUES (params...) in the connection's transaction.
void insertRow(FixtureConnection& db, std::string_view table, const Colonne& values);
// Runs one statement with no result in the connection's transaction.
void execSql(FixtureConnection& db, std::string_view sql);

// Whether env LEDRIX_FB_SERVER names a server for the tests, and its host name.
bool serverAvailable();
// Whether env LEDRIX_FB_SERVER_REQUIRED is set (the test command sets it): then a test that
// needs the server fails without one instead of being skipped.
bool serverRequired();
// The test server's host name, "127.0.0.1" or "127.0.0.1/port"; while a test has a server of
// its own (ServerProprio), that one.
std::string serverHost();
// Sends serverHost() to `host`; an empty text goes back to the test server of the environment.
void serverHostDelTest(std::string host);
// A file of this program as the test server names it: the same path, except for a Windows
// program under Wine, whose drive Z: is the root of the Linux server's file system.
std::string serverPath(const std::string& path);
// The name under which the fixtures reach a database file: `name` itself where the tests
// have an embedded engine; for a Windows program (client only) the test server's
// "host:path" of the same file. Other names are returned as they are.
std::string fixtureDbName(const std::string& name);
// "[Database]" with config= the configuration database `file` as fixtureDbName gives it,
// and the test server's password when that name goes through it; lines end in "\n".
std::string sezioneDatabase(const std::string& file);
// host + ":" + dir/file: a database name served by the test server.
std::string serverDbName(const TempDir& dir, std::string_view file);
#define LEDRIX_REQUIRE_SERVER()                                                                    \
    do {                                                                                           \
        if (!::ledrix::test::serverAvailable()) {                                                  \
            if (::ledrix::test::serverRequired())                                                  \
                FAIL() << "LEDRIX_FB_SERVER is not set but LEDRIX_FB_SERVER_REQUIRED is";          \
            GTEST_SKIP() << "LEDRIX_FB_SERVER is not set";                                         \
        }                                                                                          \
    } while (0)

// Writes `utf8Text` as config.ini: Windows-1252 bytes, every line ended by CR LF.
void writeConfigIni(const std::filesystem::path& path, std::string_view utf8Text);

} // namespace ledrix::test
