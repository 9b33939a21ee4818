// ledrix-export-batch run as the scheduler runs it: a separate process, its arguments through
// the system's command line, its messages on standard output and error.
#include "cli/RigheTraccia.h"
#include "cli/RunCommandLine.h"
#include "data/TDataModule1.h"
#include "platform/CodePage.h"
#include "platform/Paths.h"
#include "support/ExportFixtures.h"
#include "support/LeggiFile.h"
#include "support/Programma.h"
#include "support/ScriptedOperator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ledrix {
namespace {

namespace fs = std::filesystem;

// Standard error is a text stream: its line ends are CR LF on Windows.
#ifdef _WIN32
constexpr const char* kFineRiga = "\r\n";
#else
constexpr const char* kFineRiga = "\n";
#endif

class BatchProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               pathFromUtf8(std::string("ledrix-batch-città-") +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    test::EsitoProgramma esegui(const std::vector<std::string>& args) const {
        return test::eseguiProgramma(test::programmaAccanto("ledrix-export-batch"), args, dir_);
    }
    std::string cartella() const { return utf8FromPath(dir_); }

    fs::path dir_;
};

struct Aiuto {
    std::vector<std::string> args;
    int codice;
    bool suOut; // the usage text on standard output (asked for) or standard error
};

class BatchProgramAiuto : public BatchProgram, public ::testing::WithParamInterface<Aiuto> {};

TEST_P(BatchProgramAiuto, UsageText) {
    const auto r = esegui(GetParam().args);
    EXPECT_EQ(r.codice, GetParam().codice) << r.err;
    const std::string& testo = GetParam().suOut ? r.out : r.err;
    // The usage alone when asked for; after the program's name and what is wrong otherwise.
    EXPECT_TRUE(testo.rfind("Uso:", 0) == 0 || (testo.rfind("ledrix-export-batch: ", 0) == 0 &&
                                                testo.find("\nUso:") != std::string::npos))
        << testo;
    EXPECT_NE(testo.find("ledrix-export-batch --batch [--config FILE]"), std::string::npos);
    EXPECT_NE(testo.find("ledrix-export-batch --crea-demo CARTELLA"), std::string::npos);
    // No window in this program: its usage does not offer one.
    EXPECT_EQ(testo.find("apre la finestra"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Casi, BatchProgramAiuto,
                         ::testing::Values(Aiuto{{"--help"}, 0, true}, Aiuto{{"-h"}, 0, true},
                                           Aiuto{{"--batch", "--help"}, 0, true},
                                           Aiuto{{}, 2, false}, Aiuto{{"--finestra"}, 2, false}));

// Accented folder names arrive whole: the missing file is named as the operator typed it.
TEST_F(BatchProgram, ConfigInAnAccentedFolderThatIsMissing) {
    const std::string config = cartella() + nativeSeparator() + "perciò config.ini";
    const auto r = esegui({"--batch", "--config", config});
    EXPECT_EQ(r.codice, 1);
    EXPECT_EQ(test::traccia(r.err, kFineRiga).messaggi,
              "File di configurazione non trovato: " + utf8FromPath(pathFromUtf8(config)) +
                  kFineRiga)
        << r.err;
}

// The same folder holding a config.ini is read: it lists no practice database, which a
// scheduled run must report as a failure.
TEST_F(BatchProgram, ConfigInAnAccentedFolderIsRead) {
    const fs::path config = dir_ / pathFromUtf8("però config.ini");
    std::ofstream(config, std::ios::binary) << "[Generale]\r\nSuffissoSalvataggio=RA\r\n";
    const auto r = esegui({"--batch", "--config", utf8FromPath(config), "--cartella",
                           cartella() + nativeSeparator() + "Attività"});
    EXPECT_EQ(r.codice, 1);
    EXPECT_EQ(test::traccia(r.err, kFineRiga).messaggi,
              std::string("Nessun database pazienti impostato") + kFineRiga);
    EXPECT_EQ(r.out, "");
}

// --verifica as the accountant runs it on a folder received: 0 when sound, 1 with one line per
// fault, 2 without a folder; nothing written.
TEST_F(BatchProgram, VerificaExitCodes) {
    const fs::path config = dir_ / "config.ini";
    const fs::path esportazione = dir_ / pathFromUtf8("Esportazione città");
    std::ofstream(config, std::ios::binary)
        << "[Generale]\r\nCartellaSalvataggio=" << Utf8ToWin1252(utf8FromPath(esportazione))
        << "\r\nCreaSottocartelle=0\r\nSuffissoSalvataggio=RA\r\n";
    {
        test::ScriptedOperator op;
        TDataModule1 dm(config, op);
        test::applicaImpostazioniEsempio(*dm.configurazione);
        test::aggiungiRiga(dm.tabelle.dxMemDataAnagr, test::esempioCliente());
        test::aggiungiRiga(dm.tabelle.dxMemDataFatture, test::esempioFattura());
        ASSERT_TRUE(dm.runExport());
    }
    const std::vector<std::string> verifica{"--verifica", utf8FromPath(esportazione), "--config",
                                            utf8FromPath(config)};
    const auto sana = esegui(verifica);
    EXPECT_EQ(sana.codice, 0) << sana.out << sana.err;
    EXPECT_NE(sana.out.find("nessun errore in 5 file."), std::string::npos) << sana.out;

    std::string fatture = test::leggiFile(esportazione / "RAODO_Fatture.txt");
    fatture[130] = 'X';
    std::ofstream(esportazione / "RAODO_Fatture.txt", std::ios::binary) << fatture;
    const auto guasta = esegui(verifica);
    EXPECT_EQ(guasta.codice, 1);
    EXPECT_NE(guasta.out.find(std::string("RAODO_Fatture.txt, riga 1, colonna 131: ") +
                              "«00X000000012200» non è un numero (importo, colonne 129-143)" +
                              kFineRiga),
              std::string::npos)
        << guasta.out;
    EXPECT_FALSE(fs::exists(esportazione / ".ledrix-export.lock"));

    EXPECT_EQ(esegui({"--verifica"}).codice, 2);
    EXPECT_EQ(esegui({"--verifica", utf8FromPath(dir_ / "manca")}).codice, 1);
}

// --version through the system's command line: the name and the project's version.
TEST_F(BatchProgram, VersionOnStandardOutput) {
    const auto r = esegui({"--version"});
    EXPECT_EQ(r.codice, 0) << r.err;
    EXPECT_EQ(r.out, std::string("ledrix-export-batch ") + LEDRIX_VERSIONE_ATTESA + kFineRiga);
    EXPECT_EQ(r.err, "");
}

TEST(BatchProgramInProcess, OptionErrorsNameTheBatchProgram) {
    std::ostringstream out, err;
    EXPECT_EQ(cli::runBatchProgram({"--batch", "--dal", "ieri"}, out, err), 2);
    EXPECT_EQ(err.str().rfind("ledrix-export-batch: data non valida per --dal", 0), 0u)
        << err.str();
}

} // namespace
} // namespace ledrix
