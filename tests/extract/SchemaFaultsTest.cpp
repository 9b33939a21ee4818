// Databases that are not what config.ini says they are, or that another engine holds: the
// operator reads which table, column or setting is wrong, in Italian, before the engine's
// own text.
#include "support/AltroMotore.h"
#include "support/PraticaScenario.h"

#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

#include <string>

namespace ledrix::test {
namespace {

// Returns "nessun errore" when estrai succeeds, so the text checks fail with a readable message;
// exceptions other than EDatabaseError propagate.
std::string erroreDi(Estrazione& e) {
    try {
        e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    } catch (const EDatabaseError& err) {
        return err.what();
    }
    return "nessun errore";
}

class DatabaseSbagliato : public ::testing::Test {
protected:
    // dir is declared before pratica, so it is built first and the database can be created inside
    // it.
    DatabaseSbagliato() : pratica(dir, "a.fdb") {
        pratica.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        pratica.movimento(10, 1, "1", D(2024, 3, 5), E(100));
        pratica.commit();
    }
    TempDir dir;
    Pratica pratica;
};

// The configuration database where a practice database belongs.
TEST_F(DatabaseSbagliato, ConfigurationDatabaseInFile) {
    // This first Estrazione only writes config.ini, and its configuration database path is then
    // passed as if it were a practice database.
    Estrazione e(dir, {pratica.nome()});
    const std::string config = IniFile::load(e.configIni).ReadString("Database", "config", "");
    Estrazione scambiati(dir, {config});
    const std::string testo = erroreDi(scambiati);
    // rfind at position 0 checks that the Italian text opens the message; the engine's own text
    // follows "Dettagli: ".
    EXPECT_EQ(testo.rfind("Database «DB1» (" + config +
                              "): nel database manca la tabella CONTAB: non è un archivio "
                              "pazienti del gestionale. In config.ini [File] deve indicare gli "
                              "archivi pazienti e [Database] config il database di "
                              "configurazione (CONFIG.GDB). Dettagli: ",
                          0),
              0u)
        << testo;
    EXPECT_NE(testo.find("Table unknown"), std::string::npos) << testo;
}

// A practice database where the configuration database belongs.
TEST_F(DatabaseSbagliato, PracticeDatabaseAsConfiguration) {
    Estrazione e(dir, {pratica.nome()});
    IniFile ini = IniFile::load(e.configIni);
    ini.WriteString("Database", "config", pratica.nome());
    ini.save(e.configIni);
    // The data module is rebuilt so that it reads the rewritten config.ini; the one made by the
    // Estrazione keeps the old setting.
    e.dm = std::make_unique<TDataModule1>(e.configIni, e.op);
    const std::string testo = erroreDi(e);
    EXPECT_EQ(testo.rfind("Database di configurazione (" + pratica.nome() +
                              "): nel database manca la tabella COMUNI: non è il database di "
                              "configurazione del gestionale. In config.ini [Database] config "
                              "deve indicare il database di configurazione (CONFIG.GDB) e [File] "
                              "gli archivi pazienti. Dettagli: ",
                          0),
              0u)
        << testo;
}

TEST(ColonnaMancante, NamedWithoutTheQueryAlias) {
    TempDir dir;
    // The third argument is run on the new database, so the practice lacks CF_QUINTOR from the
    // start.
    Pratica p(dir, "a.fdb", "ALTER TABLE ANAGRAFICA DROP CF_QUINTOR");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
    p.commit();
    Estrazione e(dir, {p.nome()});
    const std::string testo = erroreDi(e);
    // The message names the bare column CF_QUINTOR, not the alias the query uses for it.
    EXPECT_EQ(testo.rfind("Database «DB1» (" + p.nome() +
                              "): nel database manca la colonna CF_QUINTOR che il programma "
                              "legge: il database non ha la struttura attesa",
                          0),
              0u)
        << testo;
    EXPECT_NE(testo.find("Column unknown"), std::string::npos) << testo;
}

// Another engine (the practice's own server, a second copy of the program) holds the file.
TEST_F(DatabaseSbagliato, HeldByAnotherEngine) {
    const AltroMotore altro(pratica.nome(), dir.path() / "altro-lock");
    // Without the other engine attached, the test is stopped here rather than reporting a
    // misleading error text.
    ASSERT_TRUE(altro.attaccato());
    Estrazione e(dir, {pratica.nome()});
    const std::string testo = erroreDi(e);
    EXPECT_EQ(testo.rfind("Database «DB1» (" + pratica.nome() +
                              "): il database è già aperto dal server Firebird dello studio",
                          0),
              0u)
        << testo;
    // The advice to write the server name in front of the path follows the Italian lead-in, before
    // the engine's own text.
    EXPECT_NE(testo.find("in config.ini scriverne il percorso preceduto dal nome del server"),
              std::string::npos)
        << testo;
    EXPECT_NE(testo.find("Database already opened with engine instance"), std::string::npos)
        << testo;
}

} // namespace
} // namespace ledrix::test
