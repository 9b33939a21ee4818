// A server that stops answering in the middle of a run: the practice database is reached
// through a TCP relay that the test freezes (SIGSTOP). With a limit of one second the run
// ends with the Italian error that names the database, and the export folder keeps the
// previous run's files untouched.
#include "support/ExportFixtures.h"
#include "support/LeggiFile.h"
#include "support/RelayTcp.h"
#include "support/ServerScenario.h"

#include "extract/Passi.h"
#include "firebird/Sorveglianza.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ledrix::test {
namespace {

namespace fs = std::filesystem;

// Freezes the relay: 1 at the first progress report, right after the database is connected;
// 2 once the first thousand movements were fetched (0: the test froze it before the run; 3:
// the relay froze itself after the server's first answer to the login).
class OperatoreCheCongela : public ScriptedOperator {
public:
    OperatoreCheCongela(RelayTcp& relay, int quando) : relay_(relay), quando_(quando) {}
    void progress(int dbIndex, int dbCount, const std::string& dbName, int rowsDone) override {
        ScriptedOperator::progress(dbIndex, dbCount, dbName, rowsDone);
        if (quando_ == 1)
            congela();
    }
    void step(const std::string& name, long long done, long long total) override {
        ScriptedOperator::step(name, done, total);
        if (quando_ == 2 && name == passo::Movimenti && done > 0 && done < 3000)
            congela();
    }

private:
    void congela() {
        if (!congelato_)
            relay_.congela();
        congelato_ = true;
    }
    RelayTcp& relay_;
    int quando_;
    bool congelato_ = false;
};

class ServerFrozen : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { impostaAttesaMassima(kAttesaMassimaPredefinita); }
};

TEST_P(ServerFrozen, LaCorsaFinisceConErroreENienteScritto) {
    LEDRIX_REQUIRE_SERVER();
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
    // Enough receipts that the movements arrive in several fetches.
    p.sql("insert into CONTAB (CODICE_CLIENTE, NUMERO_CARTELLA, AUTOID, TIPO, NUMERO, DATA, "
          "IMPORTO, CF, COGNOME, NOME, DESCRIZIONE) select first 3000 10, 1, 1000 + "
          "row_number() over (), 0, '1', '2024-03-06', 1, 'RSSMRA80A01H501U', 'Rossi', 'Mario', "
          "'una descrizione lunga che riempie i pacchetti della rete' from "
          "rdb$relations a, rdb$relations b");
    p.commit();
    apriAlServer(p);

    RelayTcp relay("127.0.0.1", 3050, GetParam() == 3 ? 1 : 0);
    const DisgeloDiSicurezza disgelo(relay);
    const std::string nome =
        "127.0.0.1/" + std::to_string(relay.porta()) + ":" + serverPath(p.file());
    const fs::path out = dir.path() / "out";
    fs::create_directories(out);
    std::ofstream(out / "ODO_Clienti.txt", std::ios::binary) << "vecchio";

    Estrazione e(dir, {nome}, esportaIn(out));
    loginDelServer(e, {{"attesa", "1"}});
    OperatoreCheCongela op(relay, GetParam());
    e.dm = std::make_unique<TDataModule1>(e.configIni, op);
    if (GetParam() == 0)
        relay.congela();

    try {
        e.dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
        FAIL() << "no error";
    } catch (const EDatabaseError& err) {
        const std::string testo = err.what();
        // Before the connection the connect timeout answers, as for a server that is off.
        const std::string causa =
            GetParam() == 0
                ? "il server del database non è raggiungibile: controllare che il server "
                  "Firebird sia avviato"
                : "nessuna risposta dal database per 1 secondi, operazione interrotta: "
                  "controllare il server e la rete, poi riprovare";
        EXPECT_EQ(testo.rfind("Database «DB1» (" + nome + "): " + causa, 0), 0u) << testo;
    }
    EXPECT_EQ(nomiNellaCartella(out), std::vector<std::string>{"ODO_Clienti.txt"});
    EXPECT_EQ(leggiFile(out / "ODO_Clienti.txt"), "vecchio");
    EXPECT_EQ(e.dm->tabelle.IBDataSetExport.RecordCount(), 0);
    EXPECT_FALSE(e.dm->connessioni.IBDatabaseConfig.connected());
}

std::string nomeMomento(const ::testing::TestParamInfo<int>& info) {
    static const char* const nomi[] = {"PrimaDellaConnessione", "DopoLaConnessione",
                                       "DuranteLaLettura", "DuranteLAccesso"};
    return nomi[info.param];
}

INSTANTIATE_TEST_SUITE_P(Momenti, ServerFrozen, ::testing::Values(0, 1, 2, 3), nomeMomento);

} // namespace
} // namespace ledrix::test
