// The batch program stopped from outside while it runs, as a scheduler or an operator stops
// it: it ends with exit code 3 and "Esportazione interrotta", the files of the previous export
// stay byte for byte, and no temporary file is left in the folder. Also a server that stalls
// in the middle of the login: the run ends at the --attesa limit.
#include "support/ExportFixtures.h"
#include "support/FixtureDb.h"
#include "support/LeggiFile.h"
#include "support/Programma.h"
#include "support/ProgrammaInCorso.h"
#include "support/RelayTcp.h"

#include "platform/FolderLock.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace ledrix::test {
namespace {

namespace fs = std::filesystem;

// What the export folder holds before the run: the files of an earlier export.
const std::vector<std::string> kPrecedenti = {
    "AnagraficheIncomplete.txt", "ControlloCodiceFiscale.txt", "RAODO_Clienti.txt",
    "RAODO_Deposito.txt",        "RAODO_Fatture.txt",          "RAODO_Incassi.txt",
    "RAODO_Ricavi.txt"};

class BatchInterrotto : public ::testing::Test {
protected:
    // A practice large enough that its extraction lasts a few seconds, made once.
    static void SetUpTestSuite() {
        pratica_ = std::make_unique<TempDir>();
        const EsitoProgramma r =
            eseguiProgramma(programmaAccanto("ledrix-export-batch"),
                            {"--crea-demo", (pratica_->path() / "demo").string(), "--movimenti",
                             "60000", "--mesi", "1"},
                            pratica_->path());
        ASSERT_EQ(r.codice, 0) << r.err;
    }
    static void TearDownTestSuite() { pratica_.reset(); }

    void SetUp() override {
        out_ = dir_.path() / "esportazioni";
        fs::create_directories(out_);
        for (const std::string& nome : kPrecedenti)
            std::ofstream(out_ / nome, std::ios::binary) << "precedente " << nome << "\r\n";
    }

    static fs::path demo() { return pratica_->path() / "demo"; }

    std::vector<std::string> argomenti(const fs::path& config) const {
        return {"--batch", "--config",   config.string(), "--cartella", out_.string(),
                "--dal",   "2000-01-01", "--al",          "2099-12-31"};
    }

    void previousFilesWhole() const {
        EXPECT_EQ(nomiNellaCartella(out_), kPrecedenti);
        for (const std::string& nome : kPrecedenti)
            EXPECT_EQ(leggiFile(out_ / nome), "precedente " + nome + "\r\n") << nome;
    }

    // The run is in the export folder from the moment its lock is there.
    EsitoProgramma interrompi(ProgrammaInCorso& p, int segnale) const {
        EXPECT_TRUE(p.attendiFile(out_ / FolderLock::kFileName));
        p.segnala(segnale);
        return p.attendi();
    }

    // The demo's config.ini with the practice database reached through `relay`.
    fs::path configAttraversoRelay(const RelayTcp& relay) const {
        fs::permissions(demo() / "pazienti.fdb",
                        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read |
                            fs::perms::others_write);
        const fs::path config = dir_.path() / "config.ini";
        IniFile ini = IniFile::load(demo() / "config.ini");
        ini.WriteString("File", "Studio",
                        "127.0.0.1/" + std::to_string(relay.porta()) + ":" +
                            (demo() / "pazienti.fdb").string());
        ini.WriteString("Database", "pwd", serverLogin().password);
        ini.save(config);
        return config;
    }

    static std::unique_ptr<TempDir> pratica_;
    TempDir dir_;
    fs::path out_;
};

std::unique_ptr<TempDir> BatchInterrotto::pratica_;

struct Segnale {
    int numero;
    const char* nome;
};

class BatchInterrottoDa : public BatchInterrotto, public ::testing::WithParamInterface<Segnale> {};

TEST_P(BatchInterrottoDa, StopsCleanlyAndKeepsThePreviousFiles) {
    ProgrammaInCorso p(programmaAccanto("ledrix-export-batch"), argomenti(demo() / "config.ini"),
                       dir_.path());
    const EsitoProgramma r = interrompi(p, GetParam().numero);
    EXPECT_EQ(r.codice, 3) << r.err;
    EXPECT_NE(r.err.find(std::string("Esportazione interrotta (") + GetParam().nome + ")"),
              std::string::npos)
        << r.err;
    // The client library's own handling of the signal (closing every connection) is not what
    // ended the run.
    EXPECT_EQ(r.err.find("connection shutdown"), std::string::npos) << r.err;
    // The trail's last line tells the outcome.
    EXPECT_NE(r.err.find(": fine esportazione, esito 3: interrotto prima di sostituire i file.\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    previousFilesWhole();
}

INSTANTIATE_TEST_SUITE_P(Segnali, BatchInterrottoDa,
                         ::testing::Values(Segnale{SIGTERM, "SIGTERM"}, Segnale{SIGINT, "SIGINT"},
                                           Segnale{SIGHUP, "SIGHUP"}),
                         [](const auto& info) { return std::string(info.param.nome); });

// A call that no answer will ever end (the server's link frozen, no time limit): the signal
// still ends the run.
TEST_F(BatchInterrotto, StopsWhileWaitingForAFrozenServer) {
    LEDRIX_REQUIRE_SERVER();
    RelayTcp relay("127.0.0.1", 3050);
    const fs::path config = configAttraversoRelay(relay);
    relay.congela();
    std::vector<std::string> args = argomenti(config);
    args.insert(args.end(), {"--attesa", "0"});
    ProgrammaInCorso p(programmaAccanto("ledrix-export-batch"), args, dir_.path());
    const EsitoProgramma r = interrompi(p, SIGTERM);
    EXPECT_EQ(r.codice, 3) << r.err;
    EXPECT_NE(r.err.find("Esportazione interrotta (SIGTERM)"), std::string::npos) << r.err;
    previousFilesWhole();
}

// A server that answers the login's first packet and then nothing: the run ends with the
// watchdog's message at the limit instead of waiting for the link to close.
TEST_F(BatchInterrotto, LoginThatStallsEndsAtTheLimit) {
    LEDRIX_REQUIRE_SERVER();
    RelayTcp relay("127.0.0.1", 3050, 1);
    const fs::path config = configAttraversoRelay(relay);
    std::vector<std::string> args = argomenti(config);
    args.insert(args.end(), {"--attesa", "1"});
    ProgrammaInCorso p(programmaAccanto("ledrix-export-batch"), args, dir_.path());
    const EsitoProgramma r = p.attendi();
    EXPECT_EQ(r.codice, 1) << r.err;
    EXPECT_NE(r.err.find("Database «Studio» (127.0.0.1/" + std::to_string(relay.porta()) + ":" +
                         (demo() / "pazienti.fdb").string() +
                         "): nessuna risposta dal database per 1 secondi"),
              std::string::npos)
        << r.err;
    previousFilesWhole();
}

} // namespace
} // namespace ledrix::test
