// The batch program started with standard input, output and error closed, as some schedulers
// and services start programs: its messages must not end up in the files it opens (the
// folder's lock, the databases, the export files), which would otherwise take their numbers.
#include "support/ExportFixtures.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"
#include "support/ProgrammaInCorso.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace ledrix::test {
namespace {

namespace fs = std::filesystem;

// The summary names its folder and hour and counts "righe" of its own: it is left out of the
// comparisons.
bool riepilogo(const std::string& nome) {
    return nome.ends_with("Riepilogo.txt");
}

TEST(CanaliStandardChiusi, NothingIsWrittenIntoTheFilesTheProgramOpens) {
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    p.paziente(11, "Bianchi", "Anna", Value{});
    p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
    // Warnings on standard error while the databases and the folder are open: a movement
    // without a fiscal code, a payment type without association.
    p.movimento(11, 1, "2", D(2024, 3, 6), E(80), {{"CF", Value{}}});
    p.movimento(10, 0, "1", D(2024, 3, 7), E(100), {{"TIPOPAG", std::string("99")}});
    p.commit();
    const std::string config = createConfigDb(dir.file("c.fdb"));
    writeConfigIni(dir.file("config.ini"),
                   "[Database]\nconfig=" + config + "\n[File]\nStudio=" + p.nome() + "\n");

    // Each run with its engine's lock files apart, where they can be looked at.
    const auto esegui = [&](const std::string& cartella, bool chiusi) {
        ProgrammaInCorso programma(
            programmaAccanto("ledrix-export-batch"),
            {"--batch", "--config", dir.file("config.ini"), "--cartella", dir.file(cartella),
             "--dal", "2024-03-01", "--al", "2024-03-31", "--pagamenti-senza-conto", "continua",
             "--movimenti-senza-cliente", "continua"},
            dir.path(), chiusi, {"FIREBIRD_LOCK=" + dir.file("lock-" + cartella)});
        return programma.attendi();
    };
    const EsitoProgramma prima = esegui("prima", false);
    ASSERT_EQ(prima.codice, 0) << prima.err;
    ASSERT_NE(prima.err.find("Attenzione"), std::string::npos) << prima.err;
    EXPECT_EQ(esegui("chiusi", true).codice, 0);
    // The database is as it was: a third run reads it as the first did.
    const EsitoProgramma dopo = esegui("dopo", false);
    EXPECT_EQ(dopo.codice, 0) << dopo.err;

    // None of the program's messages is in a file it opened.
    nessunMessaggioNeiFileAperti({p.nome(), config},
                                 {dir.path() / "chiusi", dir.path() / "lock-chiusi"},
                                 {"Periodo dal", "Attenzione", " righe", " riga"});

    const std::vector<std::string> nomi = nomiNellaCartella(dir.path() / "prima");
    for (const char* cartella : {"chiusi", "dopo"}) {
        EXPECT_EQ(nomiNellaCartella(dir.path() / cartella), nomi) << cartella;
        for (const std::string& nome : nomi)
            if (!riepilogo(nome)) {
                EXPECT_EQ(leggiFile(dir.path() / cartella / nome),
                          leggiFile(dir.path() / "prima" / nome))
                    << cartella << "/" << nome;
            }
    }
}

} // namespace
} // namespace ledrix::test
