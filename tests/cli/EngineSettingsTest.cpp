// The Firebird engine's own settings, FIREBIRD and FIREBIRD_LOCK, pointing nowhere: the batch
// program names the variable and its value before the engine's text. They are read when the
// client library starts, so each case runs the program as a process of its own.
#include "support/FixtureDb.h"
#include "support/ProgrammaInCorso.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ledrix::test {
namespace {

struct Variabile {
    const char* nome;
    const char* inizioCausa;
};

class ImpostazioneMotore : public ::testing::TestWithParam<Variabile> {};

TEST_P(ImpostazioneMotore, NamedBeforeTheEngineText) {
    TempDir dir;
    const std::string pratica = createPracticeDb(dir.file("a.fdb"));
    const std::string config = createConfigDb(dir.file("c.fdb"));
    writeConfigIni(dir.file("config.ini"), "[Generale]\nCartellaSalvataggio=" + dir.file("out") +
                                               "\n[Database]\nconfig=" + config +
                                               "\n[File]\nStudio=" + pratica + "\n");
    // The engine makes a missing lock folder itself, but not its missing parents.
    const std::string nessunLuogo = dir.file("non-esiste/neanche-questa");
    ProgrammaInCorso p(programmaAccanto("ledrix-export-batch"),
                       {"--batch", "--config", dir.file("config.ini"), "--dal", "2024-03-01",
                        "--al", "2024-03-31"},
                       dir.path(), false, {std::string(GetParam().nome) + "=" + nessunLuogo});
    const EsitoProgramma r = p.attendi();
    EXPECT_EQ(r.codice, 1) << r.err;
    EXPECT_NE(r.err.find(std::string(GetParam().inizioCausa) + nessunLuogo + "»"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(". Dettagli: "), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Variabili, ImpostazioneMotore,
    ::testing::Values(Variabile{"FIREBIRD", "la variabile d'ambiente FIREBIRD indica «"},
                      Variabile{"FIREBIRD_LOCK", "Firebird non può usare la cartella dei file di "
                                                 "blocco indicata dalla variabile d'ambiente "
                                                 "FIREBIRD_LOCK («"}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace ledrix::test
