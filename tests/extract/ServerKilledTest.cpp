// The Firebird server dies in the middle of an extraction. The server is the test's own, so
// that no other test, and no other run on the machine, loses its server.
#include "support/ServerDiTest.h"
#include "support/ServerScenario.h"

#include "firebird/FbConnection.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace ledrix::test {
namespace {

namespace fs = std::filesystem;

// The conflict dialog of the first database is where the server goes away: the movements are
// read, and the invoice lookups and the open items still need the server.
TEST(ServerStoppedMidExtraction, ErroreAlChiamanteNienteEsportatoPoiRiparte) {
    LEDRIX_REQUIRE_SERVER();
    ServerProprio server;
    ASSERT_FALSE(HasFatalFailure());
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, 1, "123", D(2024, 3, 5), E(100));
    p.movimento(10, 0, "123", D(2024, 3, 6), E(100));
    p.movimento(10, 1, "124", D(2024, 3, 7), E(50), {{"CF", Value{}}}); // listed as a conflict
    p.commit();
    apriAlServer(p);
    const fs::path out = dir.path() / "out";
    Estrazione e(dir, {alServer(p)}, esportaIn(out));
    loginDelServer(e);

    {
        e.op.queueConflict({true, [&server](TMemTable&) { server.uccidi(); }, std::nullopt});
        try {
            e.dm->estraiEdEsporta(D(2024, 1, 1), D(2024, 12, 31));
            FAIL() << "no error";
        } catch (const EDatabaseError& err) {
            EXPECT_STRNE(err.what(), "");
        }
        ASSERT_EQ(e.op.count(ScriptedOperator::Kind::Conflict), 1);
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(e.dm->tabelle.IBDataSetExport.RecordCount(), 0);
        EXPECT_FALSE(e.dm->tabelle.dxMemDataFatture.ControlsDisabled());
        EXPECT_EQ(e.dm->tabelle.dxMemDataFatture.State(), TableState::Browse);
        EXPECT_FALSE(e.dm->connessioni.IBDatabaseConfig.connected());
    }

    server.avvia();
    ASSERT_FALSE(HasFatalFailure());
    // With the server back, the next "Genera" reads everything and "Esporta" writes it.
    e.dm->estrai(D(2024, 1, 1), D(2024, 12, 31));
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataFatture).column("numero"),
              (std::vector<std::string>{"123", "124"}));
    EXPECT_EQ(e.dm->tabelle.dxMemDataPagamenti.RecordCount(), 1);
    e.dm->esporta();
    EXPECT_TRUE(fs::exists(out / "RAODO_Fatture.txt"));
}

// The server a test kills is its own: the environment's, which other tests and other runs on
// the machine use, answers all along, and the test's own starts again where it was.
TEST(OwnServer, UccisoSoloIlProprioPoiRiparte) {
    LEDRIX_REQUIRE_SERVER();
    const std::string comune = serverHost();
    TempDir dir;
    const auto connessione = [&dir](const std::string& host, const char* file) {
        auto db = std::make_unique<FbConnection>(host + ":" + serverPath(dir.file(file)));
        db->params() = {"user_name=SYSDBA", "password=" + serverLogin().password};
        return db;
    };
    {
        ServerProprio server;
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(serverHost(), server.host());
        EXPECT_NE(server.host(), comune);
        connessione(server.host(), "proprio.fdb")->createDatabase();

        server.uccidi();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_THROW(connessione(server.host(), "proprio.fdb")->connect(), EDatabaseError);
        EXPECT_NO_THROW(connessione(comune, "comune.fdb")->createDatabase());

        server.avvia();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_NO_THROW(connessione(server.host(), "proprio.fdb")->connect());
    }
    EXPECT_EQ(serverHost(), comune);
}

} // namespace
} // namespace ledrix::test
