// Ctrl+C in the console of a batch run on Windows: the run ends with exit code 3 and
// "Esportazione interrotta (Ctrl+C)", the files of the previous export stay byte for byte and
// no temporary file is left. The POSIX signals have their own tests (BatchInterruptTest).
// The console is needed: under Wine the test command gives this test a terminal of its own.
#ifdef _WIN32

#include "support/ExportFixtures.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"
#include "support/Programma.h"
#include "support/ProgrammaInCorso.h"

#include "platform/FolderLock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ledrix::test {
namespace {

namespace fs = std::filesystem;

TEST(BatchCtrlC, StopsCleanlyAndKeepsThePreviousFiles) {
    LEDRIX_REQUIRE_SERVER();
    TempDir dir;
    Pratica p(dir, "p.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    // Enough invoices that the extraction lasts a few seconds.
    p.sql("insert into CONTAB (CODICE_CLIENTE, NUMERO_CARTELLA, AUTOID, TIPO, NUMERO, DATA, "
          "IMPORTO, CF, COGNOME, NOME, INDIRIZZO, CAP, CITTA, PROVINCIA) select first 60000 10, "
          "1, row_number() over (), 1, row_number() over (), '2024-03-05', 100, "
          "'RSSMRA80A01H501U', 'Rossi', 'Mario', 'Via Roma 10', '20121', 'Milano', 'MI' from "
          "rdb$relations a, rdb$relations b, rdb$relations c");
    p.commit();

    const fs::path out = dir.path() / "esportazioni";
    fs::create_directories(out);
    const std::vector<std::string> precedenti = {"RAODO_Clienti.txt", "RAODO_Fatture.txt"};
    for (const std::string& nome : precedenti)
        std::ofstream(out / nome, std::ios::binary) << "precedente\r\n";
    const fs::path config = dir.path() / "config.ini";
    writeConfigIni(config, sezioneDatabase(createConfigDb(dir.file("config.fdb"))) +
                               "[File]\nStudio=" + p.nome() + "\n");

    ProgrammaInCorso run(programmaAccanto("ledrix-export-batch"),
                         {"--batch", "--config", config.string(), "--cartella", out.string(),
                          "--dal", "2024-03-01", "--al", "2024-03-31"},
                         dir.path());
    ASSERT_TRUE(run.attendiFile(out / FolderLock::kFileName));
    std::string errore;
    ASSERT_TRUE(run.premiCtrlC(errore)) << errore;
    const EsitoProgramma r = run.attendi();
    EXPECT_EQ(r.codice, 3) << r.err;
    EXPECT_NE(r.err.find("Esportazione interrotta (Ctrl+C)"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(nomiNellaCartella(out), precedenti);
    for (const std::string& nome : precedenti)
        EXPECT_EQ(leggiFile(out / nome), "precedente\r\n") << nome;
}

} // namespace
} // namespace ledrix::test

#endif
