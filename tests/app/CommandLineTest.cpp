// The real executable, run as a scheduled job would run it: no display, exit codes, output.
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"
#include "support/ProgrammaInCorso.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <iterator>
#include <sstream>

using namespace ledrix;
using namespace ledrix::test;
namespace fs = std::filesystem;

namespace {

// Wraps s in single quotes for the shell, turning each embedded quote into '\'' (close, escaped
// quote, reopen): it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The exit code and the captured standard output and error of one run.
struct Esito {
    int codice;
    std::string out, err;
};

// Runs ledrix-export with `args` and without any display.
Esito esegui(const TempDir& dir, const std::vector<std::string>& args) {
    // env -u removes the display variables from the child alone, so the program starts headless as
    // under a scheduler.
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + quoted(LEDRIX_EXE);
    for (const std::string& a : args)
        cmd += " " + quoted(a);
    const fs::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
    // Both streams go to files in the temporary folder so they can be read back after system
    // returns.
    cmd += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int status = std::system(cmd.c_str());
    // A run ended by a signal has no exit status and reports -1, which matches no expected code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, leggiFile(out), leggiFile(err)};
}

// Splits on newline only: "a\nb\n" gives two lines, with no empty third, and a carriage return
// stays at the end of its line.
std::vector<std::string> righe(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

class CommandLine : public ::testing::Test {
protected:
    // One practice database holding a patient, two movements on the same date and one service,
    // committed before any run reads it, plus a configuration database; each test builds its ini
    // through config.
    void SetUp() override {
        Pratica p(dir, "p.fdb");
        p.paziente(1, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
        p.movimento(1, 1, std::string("10"), D(2024, 2, 5), E(100),
                    {{"IMPORTO_TASSE", E(2)}, {"TIPOPAG", std::string("00")}});
        p.movimento(1, 0, std::string("10"), D(2024, 2, 5), E(102),
                    {{"TIPOPAG", std::string("00")}});
        p.prestazione(D(2024, 2, 5), E(100));
        p.commit();
        pratica = p.nome();
        configDb = createConfigDb(dir.file("config.fdb"));
    }

    fs::path config(const std::string& file) {
        // A new numbered file on each call (config1.ini, config2.ini, ...), so the cases of one
        // test never overwrite each other's configuration.
        const fs::path ini = dir.path() / ("config" + std::to_string(++n) + ".ini");
        // CreaSottocartelle=0 writes the exports straight into out, where the success test looks
        // for them; the [File] section is the caller's text.
        writeConfigIni(ini, "[Generale]\nCartellaSalvataggio=" + dir.file("out") +
                                "\nCreaSottocartelle=0\n[Associazione Pagamenti]\n00=D00010\n"
                                "[Database]\nconfig=" +
                                configDb + "\n[File]\n" + file);
        return ini;
    }

    TempDir dir;
    std::string pratica, configDb;
    int n = 0;
};

TEST_F(CommandLine, ExitCodes) {
    const std::string ok = config("A=" + pratica + "\n").string();
    const std::string vuoto = config("").string();
    const std::string irraggiungibile = config("A=" + dir.file("manca.fdb") + "\n").string();
    // One case: the arguments, the expected exit code, and text that standard error must contain.
    struct Caso {
        std::vector<std::string> args;
        int codice;
        const char* err; // a part of standard error
    };
    // Exit 2 marks a bad command line, 1 a configuration or database that cannot be used, and 0
    // success; dates are accepted both as 2024-02-01 and as 29/02/2024.
    const std::vector<Caso> casi = {
        {{"--batch", "--config", ok, "--dal", "2024-02-01", "--al", "29/02/2024"}, 0, "Periodo"},
        {{"--batch", "--config", vuoto}, 1, "Nessun database pazienti impostato\n"},
        {{"--batch", "--config", irraggiungibile, "--dal", "2024-02-01"}, 1, "manca.fdb"},
        {{"--batch", "--config", dir.file("nessuno.ini")}, 1, "File di configurazione non trovato"},
        {{"--batch", "--sconosciuta"}, 2, "Uso:"},
        {{"--batch", "--dal", "2024-02-30"}, 2, "data non valida per --dal"},
        {{"--batch", "--conflitti", "forse"}, 2, "Uso:"},
        {{"--batch", "--dal", "2024-03-01", "--al", "2024-02-01"}, 2, "Uso:"},
        {{"--crea-demo"}, 2, "Uso:"},
        {{"--crea-demo", dir.file("d"), "--movimenti", "tanti"}, 2, "Uso:"},
        // Options in any order; anything else is the usage, never a window.
        {{"--config", ok, "--dal", "2024-02-01", "--batch", "--al", "29/02/2024"}, 0, "Periodo"},
        {{"--config", ok, "--dal", "2024-02-01"}, 2, "opzione sconosciuta: --dal\nUso:"},
        {{"--bacth", "--config", ok}, 2, "opzione sconosciuta: --bacth\nUso:"},
        {{"--crea-demo", dir.file("d"), "--anni", "1000000000"}, 2, "(da 1 a 100)\nUso:"},
        {{"--pazienti", "0", "--crea-demo", dir.file("d")}, 2, "--pazienti"},
    };
    for (const Caso& c : casi) {
        const Esito e = esegui(dir, c.args);
        const std::string tutti = ::testing::PrintToString(c.args);
        EXPECT_EQ(e.codice, c.codice) << tutti << "\n" << e.err;
        EXPECT_NE(e.err.find(c.err), std::string::npos) << tutti << "\n" << e.err;
        // A failed run prints nothing on standard output, so a job that reads the file list never
        // gets a partial one.
        if (c.codice != 0) {
            EXPECT_EQ(e.out, "") << tutti;
        }
    }
    // --help counts as success and prints the usage on standard output; rfind(..., 0) == 0 checks
    // that the output starts with "Uso:".
    const Esito aiuto = esegui(dir, {"--batch", "--help"});
    EXPECT_EQ(aiuto.codice, 0);
    EXPECT_EQ(aiuto.out.rfind("Uso:", 0), 0u);
}

TEST_F(CommandLine, SuccessListsEveryFileWrittenWithItsLines) {
    const Esito e = esegui(dir, {"--batch", "--config", config("A=" + pratica + "\n").string(),
                                 "--dal", "2024-02-01", "--al", "2024-02-29"});
    ASSERT_EQ(e.codice, 0) << e.err;
    const auto r = righe(e.out);
    // The files, the summary written with them, then the summary itself.
    ASSERT_GT(r.size(), 8u) << e.out;
    const char* nomi[] = {"RAODO_Clienti.txt", "RAODO_Fatture.txt", "RAODO_Deposito.txt",
                          "RAODO_Incassi.txt", "RAODO_Ricavi.txt",  "RARiepilogo.txt"};
    EXPECT_EQ(r[6], "");
    EXPECT_EQ(r[7], "RIEPILOGO ESPORTAZIONE LEDRIX");
    for (std::size_t i = 0; i < 6; ++i) {
        const fs::path f = dir.path() / "out" / nomi[i];
        const std::string bytes = leggiFile(f);
        const auto linee = righe(bytes).size();
        // Each line gives the full path and the line count, with the singular "riga" for exactly
        // one line.
        EXPECT_EQ(r[i],
                  f.string() + ": " + std::to_string(linee) + (linee == 1 ? " riga" : " righe"));
        // Every non-empty export file ends in CRLF.
        if (!bytes.empty()) {
            EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << nomi[i];
        }
    }
    // Deposito is written even when it is empty, and its line reports "0 righe".
    EXPECT_EQ(leggiFile(dir.path() / "out" / "RAODO_Deposito.txt"), "");
    EXPECT_NE(leggiFile(dir.path() / "out" / "RAODO_Fatture.txt"), "");
}

TEST_F(CommandLine, TheDemoExportsFilesOfEveryKind) {
    const fs::path demo = dir.path() / "demo";
    // A fixed seed makes the demo generate the same data on every run.
    const Esito crea = esegui(dir, {"--crea-demo", demo.string(), "--seme", "5"});
    ASSERT_EQ(crea.codice, 0) << crea.err;
    EXPECT_NE(crea.out.find("600 movimenti"), std::string::npos) << crea.out;

    // The demo's movements whose fiscal code matches nobody stop a run by default (exit 4):
    // the demo books them to the unidentified customer, as demo.sh does.
    const Esito fermo = esegui(dir, {"--batch", "--config", (demo / "config.ini").string()});
    EXPECT_EQ(fermo.codice, 4) << fermo.err;
    const Esito batch = esegui(dir, {"--batch", "--config", (demo / "config.ini").string(),
                                     "--movimenti-senza-cliente", "continua"});
    ASSERT_EQ(batch.codice, 0) << batch.err;
    const auto r = righe(batch.out);
    ASSERT_GT(r.size(), 10u) << batch.out;
    const char* nomi[] = {"RAODO_Clienti.txt",          "RAODO_Fatture.txt",
                          "RAODO_Deposito.txt",         "RAODO_Incassi.txt",
                          "RAODO_Ricavi.txt",           "RARiepilogo.txt",
                          "ControlloCodiceFiscale.txt", "AnagraficheIncomplete.txt"};
    EXPECT_EQ(r[8], "");
    EXPECT_EQ(r[9], "RIEPILOGO ESPORTAZIONE LEDRIX");
    for (std::size_t i = 0; i < 8; ++i) {
        // The path is everything before the last ": ", so a path that itself contains ": " still
        // splits correctly.
        const std::string percorso = r[i].substr(0, r[i].rfind(": "));
        EXPECT_EQ(fs::path(percorso).filename(), nomi[i]);
        // Two parent_path steps, because the files sit in a subfolder of demo/esportazioni whose
        // name is not fixed here.
        EXPECT_EQ(fs::path(percorso).parent_path().parent_path(), demo / "esportazioni");
        EXPECT_GT(fs::file_size(percorso), 0u) << percorso;
    }
    // Both questions of the run were answered, and said so.
    EXPECT_NE(batch.err.find("Continuare comunque? Sì"), std::string::npos) << batch.err;
    EXPECT_NE(batch.err.find("conflitti non risolti"), std::string::npos) << batch.err;

    // Its config.ini holds the password: for its owner alone.
    EXPECT_EQ(fs::status(demo / "config.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    // Creating the demo again over its existing folder fails with exit 1.
    const Esito ancora = esegui(dir, {"--crea-demo", demo.string()});
    EXPECT_EQ(ancora.codice, 1);
    EXPECT_NE(ancora.err.find("esiste già"), std::string::npos);
}

// Started with standard input, output and error closed (as by some schedulers), the program
// writes its messages into none of the files it opens: lock, databases, export files.
TEST_F(CommandLine, ClosedStandardStreamsReachNoFileItOpens) {
    const std::string ini = config("A=" + pratica + "\n").string();
    // Each run gets its own output folder and lock file, so the two runs can be compared and
    // searched separately.
    const auto esegui = [&](const std::string& cartella, bool chiusi) {
        ProgrammaInCorso p(LEDRIX_EXE,
                           {"--batch", "--config", ini, "--cartella", dir.file(cartella), "--dal",
                            "2024-02-01", "--al", "2024-02-29"},
                           dir.path(), chiusi, {"FIREBIRD_LOCK=" + dir.file("lock-" + cartella)});
        return p.attendi();
    };
    // With the streams open the progress goes to standard error; this shows which messages the
    // closed run must not leak.
    const EsitoProgramma aperti = esegui("aperti", false);
    ASSERT_EQ(aperti.codice, 0) << aperti.err;
    ASSERT_NE(aperti.err.find("Periodo dal"), std::string::npos) << aperti.err;
    ASSERT_EQ(esegui("chiusi", true).codice, 0);

    // Searches both databases, the closed run's output folder and its lock file for the progress
    // messages.
    nessunMessaggioNeiFileAperti({pratica, configDb},
                                 {dir.path() / "chiusi", dir.path() / "lock-chiusi"},
                                 {"Periodo dal", " righe", " riga"});
    // Closing the streams changes no export: each file matches the open run's byte for byte.
    for (const char* nome :
         {"RAODO_Clienti.txt", "RAODO_Fatture.txt", "RAODO_Incassi.txt", "RAODO_Ricavi.txt"})
        EXPECT_EQ(leggiFile(dir.path() / "chiusi" / nome), leggiFile(dir.path() / "aperti" / nome))
            << nome;
}

} // namespace
