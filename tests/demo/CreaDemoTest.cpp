/*
 * Runs the demo generator into temporary folders and checks its output: equal seeds give identical
 * rows and different seeds give different ones; the written config.ini points at both databases
 * and names every payment type used; the database files follow the process umask while config.ini
 * stays owner-only; and a second run into an existing folder is refused. The dump helper opens a
 * generated database on its own connection and turns a query's rows into text, so results are
 * compared as plain strings.
 */
#include "demo/CreaDemo.h"
#include "firebird/Firebird.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "support/FixtureDb.h"
#include "support/LeggiFile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <sstream>

using namespace ledrix;
using namespace ledrix::demo;
using ledrix::test::leggiFile;
using ledrix::test::TempDir;

namespace {

// The movement count and the date used as today are fixed, so two calls differ only by seed.
ParametriDemo parametri(std::uint64_t seme) {
    ParametriDemo p;
    p.movimenti = 300;
    p.seme = seme;
    p.oggi = TDateTime::fromDate(2026, 3, 11);
    return p;
}

// Every row of `table` in key order, one line of text per row.
std::string dump(const std::filesystem::path& db, const std::string& sql) {
    FbConnection c(db.string());
    c.params() = {"user_name=SYSDBA", "password=masterkey", "lc_ctype=ISO8859_1"};
    c.connect();
    FbTransaction tr;
    tr.setOptions({.isolation = TransactionOptions::Isolation::ReadCommitted, .wait = false});
    tr.setDefaultDatabase(&c);
    tr.start();
    FbQuery q(c, tr, sql);
    q.open();
    std::ostringstream out;
    // Each field is followed by '|' and NULL prints as <null>, so a single count of 300 comes out
    // as "300|\n"; rows appear in the order the SQL gives.
    for (; !q.eof(); q.next()) {
        for (int i = 0; i < q.fieldCount(); ++i)
            out << (q.isNull(i) ? "<null>" : q.asString(i)) << '|';
        out << '\n';
    }
    return out.str();
}

TEST(CreaDemo, TwoRunsWithTheSameSeedGiveIdenticalDatabases) {
    TempDir dir;
    const DemoCreata a = CreaDemo(dir.path() / "a", parametri(11));
    const DemoCreata b = CreaDemo(dir.path() / "b", parametri(11));
    // c uses a different seed and serves as the check that the seed really changes the data.
    const DemoCreata c = CreaDemo(dir.path() / "c", parametri(12));
    EXPECT_EQ(a.riepilogo.movimenti, 300);
    for (const char* sql : {"select * from CONTAB order by CODICE_CLIENTE, NUMERO_CARTELLA, AUTOID",
                            "select * from ANAGRAFICA order by CODICE_CLIENTE",
                            "select * from CLINICA order by ID"}) {
        const std::string da = dump(a.pratica, sql);
        EXPECT_FALSE(da.empty()) << sql;
        EXPECT_EQ(da, dump(b.pratica, sql)) << sql;
        EXPECT_NE(da, dump(c.pratica, sql)) << sql;
    }
    EXPECT_EQ(dump(a.configurazione, "select * from COMUNI order by COMUNE"),
              dump(b.configurazione, "select * from COMUNI order by COMUNE"));
    EXPECT_EQ(dump(a.pratica, "select count(*) from CONTAB"), "300|\n");
    // Loaded with asynchronous writes, handed over with synchronous ones.
    EXPECT_EQ(dump(a.pratica, "select MON$FORCED_WRITES from MON$DATABASE"), "1|\n");
    EXPECT_EQ(dump(a.configurazione, "select MON$FORCED_WRITES from MON$DATABASE"), "1|\n");
}

TEST(CreaDemo, WritesConfigIniPointingAtBothDatabases) {
    TempDir dir;
    const DemoCreata d = CreaDemo(dir.path() / "demo", parametri(1));
    // config.ini is read as Windows-1252 and converted to UTF-8; its lines end in CR LF, hence the
    // \r\n in every expected line.
    const std::string ini = Win1252ToUtf8(leggiFile(d.configIni));
    const std::string base = (dir.path() / "demo").string();
    for (const std::string& line :
         {"[File]\r\nStudio=" + base + "/pazienti.fdb\r\n", "config=" + base + "/config.fdb\r\n",
          "CartellaSalvataggio=" + base + "/esportazioni\r\n",
          std::string("PeriodoSalvataggio=6\r\n"),
          std::string("[Associazione Pagamenti]\r\n00=D00010\r\n"),
          std::string("[Associazione Enti]\r\n09876543217=90000001\r\n")})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\nin\n" << ini;
    // Every payment type used has its association.
    const std::string tipi =
        dump(d.pratica, "select distinct TIPOPAG from CONTAB where TIPOPAG is not null");
    std::istringstream righe(tipi);
    for (std::string t; std::getline(righe, t);)
        EXPECT_NE(ini.find("\r\n" + t.substr(0, t.size() - 1) + "="), std::string::npos) << t;
}

#ifndef _WIN32
// The databases get the mode of any new file of the process: the umask decides, as it does
// for the folder; config.ini, which holds the password, stays its owner's alone.
TEST(CreaDemo, TheDatabasesFollowTheUmask) {
    TempDir dir;
    // The expected modes equal 0666 with the umask bits cleared: 077 gives 0600 and 002 gives
    // 0664.
    const struct {
        mode_t umask;
        std::filesystem::perms database;
    } casi[] = {
        {077, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write},
        {002, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                  std::filesystem::perms::others_read},
    };
    for (const auto& c : casi) {
        const auto cartella = dir.path() / std::to_string(c.umask);
        ParametriDemo p;
        p.movimenti = 10;
        p.oggi = TDateTime::fromDate(2024, 6, 15);
        // The umask is process-wide, so it is restored on every path, including when CreaDemo
        // throws, before later cases and tests run.
        const mode_t prima = ::umask(c.umask);
        try {
            CreaDemo(cartella, p);
        } catch (...) {
            ::umask(prima);
            throw;
        }
        ::umask(prima);
        for (const char* f : {"pazienti.fdb", "config.fdb"})
            EXPECT_EQ(std::filesystem::status(cartella / f).permissions(), c.database)
                << f << " umask " << c.umask;
        // config.ini is 0600 under both masks.
        EXPECT_EQ(std::filesystem::status(cartella / "config.ini").permissions(),
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}
#endif

TEST(CreaDemo, RefusesToOverwriteAnExistingDemo) {
    TempDir dir;
    CreaDemo(dir.path() / "demo", parametri(1));
    const std::string prima =
        dump(dir.path() / "demo" / "pazienti.fdb", "select count(*) from CONTAB");
    // A second run into the same folder must throw, and the count check after it shows that the
    // first demo's rows are untouched.
    EXPECT_THROW(CreaDemo(dir.path() / "demo", parametri(2)), Error);
    EXPECT_EQ(dump(dir.path() / "demo" / "pazienti.fdb", "select count(*) from CONTAB"), prima);
}

} // namespace
