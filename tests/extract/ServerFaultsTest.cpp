// A practice database that the server cannot give: missing, a wrong password, no server.
// "Genera + Esporta" (Azione 0) stops at the connection with the server's text, the tables
// stay consistent and no export file is written.
#include "support/ServerScenario.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace ledrix::test {
namespace {

namespace fs = std::filesystem;

struct Guasto {
    const char* nome;
    // [File] value of the practice database, from the name the server would give it.
    std::string (*database)(const std::string& nomeSulServer);
    const char* password; // "" for the real one
    const char* testo;    // a part of the server's message
    const char* causa;    // the Italian lead-in before it
};

void PrintTo(const Guasto& g, std::ostream* os) {
    *os << g.nome;
}

const Guasto kGuasti[] = {
    {"DatabaseMancante",
     [](const std::string& n) { return n.substr(0, n.rfind('/')) + "/manca.fdb"; }, "", "I/O error",
     "il file del database non esiste: controllare il percorso in config.ini. Dettagli: "},
    {"PasswordSbagliata", [](const std::string& n) { return n; }, "Sbagliata9",
     "Your user name and password are not defined",
     "utente o password non validi: controllare user e pwd nella sezione [Database] di "
     "config.ini. Dettagli: "},
    // A port where no server listens stands in for a server that is not running.
    {"ServerSpento",
     [](const std::string& n) { return "127.0.0.1/3059:" + n.substr(n.find(':') + 1); }, "",
     "Unable to complete network request to host",
     "il server del database non è raggiungibile: controllare che il server Firebird sia avviato "
     "e che il nome del server in config.ini sia giusto. Dettagli: "},
};

class ServerNonDisponibile : public ::testing::TestWithParam<Guasto> {};

TEST_P(ServerNonDisponibile, ErroreDelServerNienteEsportato) {
    LEDRIX_REQUIRE_SERVER();
    const Guasto& g = GetParam();
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
    p.commit();
    // The server, running as another user, reads and writes the file.
    fs::permissions(p.file(), fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec &
                                  ~fs::perms::others_exec);
    const std::string password = *g.password ? g.password : serverLogin().password;
    const fs::path out = dir.path() / "out";
    const std::string nomeDb = g.database(alServer(p));
    Estrazione e(dir, {nomeDb},
                 "[Generale]\nCartellaSalvataggio=" + out.string() + "\nCreaSottocartelle=0\n");
    // The credentials of [Database] serve the practice databases too.
    {
        IniFile ini = IniFile::load(e.configIni);
        ini.WriteString("Database", "pwd", password);
        ini.save(e.configIni);
    }
    e.dm = std::make_unique<TDataModule1>(e.configIni, e.op);
    // Rows of an earlier run are dropped at the start of this one, as for any extraction.
    e.dm->tabelle.dxMemDataAnagr.Append();
    e.dm->tabelle.dxMemDataAnagr.FieldByName("Cognome").setString("vecchio");
    e.dm->tabelle.dxMemDataAnagr.Post();

    try {
        e.dm->estraiEdEsporta(D(2024, 1, 1), D(2024, 12, 31));
        FAIL() << "no error";
    } catch (const EDatabaseError& err) {
        const std::string testo = err.what();
        EXPECT_NE(testo.find(g.testo), std::string::npos) << testo;
        // Which database, by its label and name, and why, in the operator's words. A Windows
        // test program reaches its configuration database through the same server with the
        // same login, and that database is opened first.
        const std::string configurazione = e.dm->connessioni.IBDatabaseConfig.databaseName();
        const bool primaLaConfigurazione = std::string_view(g.nome) == "PasswordSbagliata" &&
                                           configurazione.rfind(serverHost() + ":", 0) == 0;
        const std::string luogo = primaLaConfigurazione
                                      ? "Database di configurazione (" + configurazione + ")"
                                      : "Database «DB1» (" + nomeDb + ")";
        EXPECT_EQ(testo.rfind(luogo + ": " + g.causa, 0), 0u) << testo;
        EXPECT_EQ(testo.find(password), std::string::npos) << testo;
    }
    for (const TMemTable* t : {&e.dm->tabelle.dxMemDataAnagr, &e.dm->tabelle.dxMemDataFatture,
                               &e.dm->tabelle.dxMemDataDepositi, &e.dm->tabelle.dxMemDataPagamenti,
                               &e.dm->tabelle.dxMemDataRicavi}) {
        EXPECT_EQ(t->RecordCount(), 0) << t->name();
        EXPECT_EQ(t->State(), TableState::Browse) << t->name();
        EXPECT_FALSE(t->ControlsDisabled()) << t->name();
    }
    EXPECT_EQ(e.dm->tabelle.IBDataSetExport.RecordCount(), 0);
    EXPECT_FALSE(e.dm->connessioni.IBDatabaseConfig.connected());
    EXPECT_FALSE(e.dm->connessioni.listDB[0]->connected());
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(e.op.count(ScriptedOperator::Kind::Message), 0);
}

INSTANTIATE_TEST_SUITE_P(Guasti, ServerNonDisponibile, ::testing::ValuesIn(kGuasti),
                         [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace ledrix::test
