/*
 * Checks what the data module builds from a config.ini at construction: one practice connection
 * and transaction per line of the [File] section, in file order, a configuration connection named
 * from the [Database] section, and a renumbering connection with fixed settings. Each test writes
 * the ini into a fresh temporary folder through the fixture's avvia and then inspects the module's
 * connessioni. The constructor opens nothing, and the tests connect explicitly, so unreachable or
 * empty names fail only at connect or start.
 */
#include "data/TDataModule1.h"
#include "platform/Errors.h"
#include "support/FixtureDb.h"
#include "support/NessunOperatore.h"

#include <gtest/gtest.h>

using namespace ledrix;
using namespace ledrix::test;

namespace {

// Configuration database name expected when the ini gives no config path; when a host is given, it
// is put in front followed by a colon.
const std::string kConfigGdb = "C:\\Vort\\Tavelin\\database\\CONFIG.GDB";

class DataModuleStart : public ::testing::Test {
protected:
    // A data module started on a config.ini with the given text.
    std::unique_ptr<TDataModule1> avvia(std::string_view ini) {
        // The file and the module use the same path inside dir_, so each call overwrites the
        // previous ini and the returned module sees only the text passed here.
        writeConfigIni(dir_.path() / "config.ini", ini);
        return std::make_unique<TDataModule1>(dir_.path() / "config.ini", op_);
    }

    TempDir dir_;
    NessunOperatore op_;
};

using Righe = std::vector<std::string>;

} // namespace

TEST_F(DataModuleStart, OneConnectionAndTransactionPerFileLineInFileOrder) {
    // The [Altro] line must give no connection: only the two [File] values, in their order, become
    // databases.
    const auto dm = avvia("[Database]\nuser=mario\npwd=segreta\n"
                          "[File]\nA=C:\\db\\one.gdb\nB=srv:C:\\db\\two.gdb\n"
                          "[Altro]\nC=/non/letto.gdb\n");
    ASSERT_EQ(dm->connessioni.listDB.size(), 2u);
    ASSERT_EQ(dm->connessioni.listTR.size(), 2u);
    EXPECT_EQ(dm->connessioni.listDB[0]->databaseName(), "C:\\db\\one.gdb");
    EXPECT_EQ(dm->connessioni.listDB[1]->databaseName(), "srv:C:\\db\\two.gdb");
    for (std::size_t i = 0; i < 2; ++i) {
        const FbConnection& db = *dm->connessioni.listDB[i];
        const FbTransaction& tr = *dm->connessioni.listTR[i];
        // Practice connections carry the [Database] user and pwd plus an ISO8859_1 character set,
        // in this order; the configuration connection checked below gets the same credentials
        // without the character set.
        EXPECT_EQ(db.params(),
                  (Righe{"user_name=mario", "password=segreta", "lc_ctype=ISO8859_1"}));
        EXPECT_EQ(db.sqlDialect(), 1);
        EXPECT_FALSE(db.loginPrompt());
        EXPECT_FALSE(db.connected());
        EXPECT_EQ(tr.options(),
                  (TransactionOptions{.isolation = TransactionOptions::Isolation::ReadCommitted,
                                      .wait = false}));
        EXPECT_EQ(tr.defaultAction(), TransactionAction::CommitRetaining);
        // Each pair points both ways: the transaction's default database is its connection and the
        // connection's default transaction is it.
        EXPECT_EQ(tr.defaultDatabase(), &db);
        EXPECT_EQ(db.defaultTransaction(), &tr);
        EXPECT_FALSE(tr.inTransaction());
    }
    EXPECT_EQ(dm->connessioni.IBDatabaseConfig.params(),
              (Righe{"user_name=mario", "password=segreta"}));
}

TEST_F(DataModuleStart, FileLinesWithSharedOrEmptyValuesEachGiveAConnection) {
    // Labels are free: a repeated label keeps its own value; an empty value still connects
    // (and fails only when connected).
    const auto dm = avvia("[File]\nX=/a.fdb\nX=/b.fdb\nvuoto=\n  Y = /c.fdb  \n");
    ASSERT_EQ(dm->connessioni.listDB.size(), 4u);
    EXPECT_EQ(dm->connessioni.listDB[0]->databaseName(), "/a.fdb");
    EXPECT_EQ(dm->connessioni.listDB[1]->databaseName(), "/b.fdb");
    EXPECT_EQ(dm->connessioni.listDB[2]->databaseName(), "");
    EXPECT_EQ(dm->connessioni.listDB[3]->databaseName(), "/c.fdb");
    EXPECT_THROW(dm->connessioni.listDB[2]->connect(), EDatabaseError);
}

TEST_F(DataModuleStart, EmptyOrMissingFileSectionGivesNoPracticeConnection) {
    for (const char* ini : {"[File]\n[Database]\nhost=srv01\n", "[Database]\nhost=srv01\n", ""}) {
        const auto dm = avvia(ini);
        EXPECT_TRUE(dm->connessioni.listDB.empty()) << ini;
        EXPECT_TRUE(dm->connessioni.listTR.empty()) << ini;
        // All three texts (an empty [File], no [File], an empty ini) still name the configuration
        // database.
        EXPECT_FALSE(dm->connessioni.IBDatabaseConfig.databaseName().empty()) << ini;
    }
    // No config.ini at all.
    TDataModule1 dm(dir_.path() / "manca.ini", op_);
    EXPECT_TRUE(dm.connessioni.listDB.empty());
    EXPECT_EQ(dm.connessioni.IBDatabaseConfig.databaseName(), kConfigGdb);
    EXPECT_EQ(dm.connessioni.IBDatabaseConfig.params(),
              (Righe{"user_name=SYSDBA", "password=quillborn"}));
}

TEST_F(DataModuleStart, ConfigurationConnectionNamedByHostAndOptionalPath) {
    struct Caso {
        const char* database;
        std::string nome;
    };
    // Each case is a [Database] body and the configuration name expected; for example host=srv01
    // alone gives "srv01:" followed by kConfigGdb, an empty host= or config= acts as if absent,
    // and a host with a port suffix is kept as written.
    const Caso casi[] = {
        {"", kConfigGdb},
        {"host=\n", kConfigGdb},
        {"host=srv01\n", "srv01:" + kConfigGdb},
        {"host=127.0.0.1/3050\n", "127.0.0.1/3050:" + kConfigGdb},
        {"config=/var/db/CONFIG.FDB\n", "/var/db/CONFIG.FDB"},
        {"host=srv01\nconfig=D:\\Tavelin\\CONFIG.GDB\n", "srv01:D:\\Tavelin\\CONFIG.GDB"},
        {"config=\n", kConfigGdb},
    };
    for (const Caso& c : casi) {
        const auto dm = avvia(std::string("[Database]\n") + c.database);
        EXPECT_EQ(dm->connessioni.IBDatabaseConfig.databaseName(), c.nome) << c.database;
        EXPECT_EQ(dm->connessioni.IBDatabaseConfig.sqlDialect(), 1);
        EXPECT_FALSE(dm->connessioni.IBDatabaseConfig.connected());
        EXPECT_EQ(dm->connessioni.IBDatabaseConfig.param("lc_ctype"), ""); // no character set named
        EXPECT_EQ(dm->connessioni.IBDatabaseConfig.defaultTransaction(),
                  &dm->connessioni.IBTransactionConfig);
        EXPECT_EQ(dm->connessioni.IBTransactionConfig.defaultAction(),
                  TransactionAction::CommitRetaining);
        // The configuration transaction keeps the default options, unlike the read-committed
        // no-wait options of the practice transactions.
        EXPECT_EQ(dm->connessioni.IBTransactionConfig.options(), TransactionOptions{});
    }
}

TEST_F(DataModuleStart, DefaultCredentialsForEveryConnection) {
    // With no [Database] section, every connection falls back to the default user and password.
    const auto dm = avvia("[File]\nA=/uno.fdb\nB=/due.fdb\n");
    for (const auto& db : dm->connessioni.listDB) {
        EXPECT_EQ(db->param("user_name"), "SYSDBA");
        EXPECT_EQ(db->param("password"), "quillborn");
    }
    EXPECT_EQ(dm->connessioni.IBDatabaseConfig.param("user_name"), "SYSDBA");
    EXPECT_EQ(dm->connessioni.IBDatabaseConfig.param("password"), "quillborn");
    // The renumbering's own connection is fixed at build time.
    EXPECT_EQ(dm->connessioni.IBDatabasePaz.params(),
              (Righe{"user_name=SYSDBA", "password=quillborn", "sql_dialect=1"}));
    EXPECT_EQ(dm->connessioni.IBDatabasePaz.defaultTransaction(),
              &dm->connessioni.IBTransactionPaz);
    // The renumbering transaction commits outright, where the configuration and practice ones use
    // CommitRetaining.
    EXPECT_EQ(dm->connessioni.IBTransactionPaz.defaultAction(), TransactionAction::Commit);
}

TEST_F(DataModuleStart, UnreachableDatabasesFailOnlyWhenConnected) {
    // The .invalid domain is reserved and never resolves, and manca.fdb is never created, so every
    // name here fails, but only once connect or start is called.
    const auto dm = avvia("[Database]\nhost=host-che-non-esiste.invalid\n"
                          "[File]\nA=" +
                          dir_.file("manca.fdb") + "\nB=host-che-non-esiste.invalid:/db.fdb\n");
    ASSERT_EQ(dm->connessioni.listDB.size(), 2u);
    EXPECT_FALSE(dm->connessioni.listDB[0]->connected());
    EXPECT_THROW(dm->connessioni.listDB[0]->connect(), EDatabaseError);
    EXPECT_THROW(dm->connessioni.IBDatabaseConfig.connect(), EDatabaseError);
    // Starting the transaction of A fails with the same error type while A is unreachable.
    EXPECT_THROW(dm->connessioni.listTR[0]->start(), EDatabaseError);
}

TEST_F(DataModuleStart, ConnectionsReachTheFixtureDatabases) {
    const std::string pratica = createPracticeDb(dir_.file("pratica.fdb"));
    const std::string config = createConfigDb(dir_.file("config.fdb"));
    {
        // The row is written and committed through a separate fixture connection, which is closed
        // at the end of the block before the module opens the same file.
        FixtureConnection db(pratica);
        insertRow(db, "ANAGRAFICA", {{"CODICE_CLIENTE", 3}, {"COGNOME", "Làzzari"}});
        db.commit();
    }
    const auto dm = avvia("[Database]\nconfig=" + config + "\n[File]\nA=" + pratica + "\n");

    dm->connessioni.IBDatabaseConfig.connect();
    dm->connessioni.IBTransactionConfig.start();
    dm->IBDataSetComuni.open();
    int comuni = 0;
    bool forli = false;
    for (; !dm->IBDataSetComuni.eof(); dm->IBDataSetComuni.next()) {
        ++comuni;
        forli = forli || (dm->IBDataSetComuni.asString("COMUNE") == "FORLÌ" &&
                          dm->IBDataSetComuni.asString("PROVINCIA") == "FC");
    }
    // The six rows and the FORLÌ/FC pair come from the configuration fixture's COMUNI data.
    EXPECT_EQ(comuni, 6);
    EXPECT_TRUE(forli);
    dm->IBDataSetComuni.close();
    dm->connessioni.IBDatabaseConfig.disconnect();
    // Disconnecting the database also leaves its default transaction inactive.
    EXPECT_FALSE(dm->connessioni.IBTransactionConfig.inTransaction());

    dm->connessioni.listDB[0]->connect();
    dm->connessioni.listTR[0]->start();
    FbQuery q(*dm->connessioni.listDB[0], *dm->connessioni.listTR[0],
              "select cognome from anagrafica");
    q.open();
    ASSERT_FALSE(q.eof());
    // The accented surname written by the fixture reads back unchanged through the module's
    // ISO8859_1 connection.
    EXPECT_EQ(q.asString(0), "Làzzari");
    // Left connected with an active transaction: the module's end frees it.
}
