#include "config/ControlloImpostazioni.h"
#include "config/TConfigurazione.h"

#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <string>

namespace ledrix {
namespace {

struct Caso {
    const char* nome;
    const char* ini;            // after [Generale] CreaSottocartelle=0
    bool periodoPredefinito;    // the batch run without --dal/--al
    const char* cartellaScelta; // picked for the run, or ""
    const char* errore;         // the part of the message after the file name; "" when accepted
};

void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class ControlloImpostazioni : public ::testing::TestWithParam<Caso> {};

TEST_P(ControlloImpostazioni, RifiutaCioCheEsporterebbeAltrove) {
    const Caso c = GetParam();
    test::TempDir dir;
    const std::string ini = dir.file("config.ini");
    test::writeConfigIni(ini, std::string("[Generale]\nCreaSottocartelle=0\n") + c.ini);
    TConfigurazione cfg(ini);
    if (*c.cartellaScelta)
        cfg.setCartellaEsportazione(c.cartellaScelta);
    if (!*c.errore) {
        EXPECT_NO_THROW(ControllaImpostazioni(cfg, c.periodoPredefinito));
        return;
    }
    try {
        ControllaImpostazioni(cfg, c.periodoPredefinito);
        ADD_FAILURE() << "accepted";
    } catch (const EImpostazioneNonValida& e) {
        EXPECT_EQ(
            std::string(e.what()).rfind("Impostazione non valida in " + ini + ": " + c.errore, 0),
            0u)
            << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casi, ControlloImpostazioni,
    ::testing::Values(
        Caso{"Buone",
             "CartellaSalvataggio=/srv/e\nSuffissoSalvataggio=RA\nPeriodoSalvataggio=6\n"
             "[File]\nStudio=/srv/p.fdb\n",
             true, "", ""},
        Caso{"SenzaSuffisso", "CartellaSalvataggio=/srv/e\nSuffissoSalvataggio=\n", true, "", ""},
        Caso{"CartellaVuota", "CartellaSalvataggio=\n", false, "",
             "[Generale] CartellaSalvataggio è vuota"},
        Caso{"CartellaDiSoliSpazi", "CartellaSalvataggio=\" \"\n", false, "",
             "[Generale] CartellaSalvataggio è vuota"},
        // A folder picked for the run decides where the files go.
        Caso{"CartellaVuotaMaSceltaAltrove", "CartellaSalvataggio=\n", false, "/srv/scelta", ""},
        Caso{"SuffissoConBarra", "CartellaSalvataggio=/srv/e\nSuffissoSalvataggio=../../etc/x\n",
             false, "", "[Generale] SuffissoSalvataggio=\"../../etc/x\" contiene"},
        Caso{"SuffissoConBarraRovescia", "CartellaSalvataggio=/srv/e\nSuffissoSalvataggio=a\\b\n",
             false, "", "[Generale] SuffissoSalvataggio=\"a\\b\" contiene"},
        Caso{"SuffissoConPuntoPunto", "CartellaSalvataggio=/srv/e\nSuffissoSalvataggio=..\n", false,
             "/srv/scelta", "[Generale] SuffissoSalvataggio=\"..\" contiene"},
        Caso{"FileSenzaPercorso",
             "CartellaSalvataggio=/srv/e\n[File]\nStudio=/srv/p.fdb\nSede2=   \n", false, "",
             "la riga \"Sede2\" di [File] non indica il percorso del database"},
        Caso{"PeriodoFuoriScala", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=9\n", true, "",
             "[Generale] PeriodoSalvataggio=9 non indica alcun periodo"},
        Caso{"PeriodoSette", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=7\n", true, "",
             "[Generale] PeriodoSalvataggio=7 non indica alcun periodo"},
        Caso{"PeriodoSei", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=6\n", true, "", ""},
        Caso{"PeriodoZero", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=0\n", true, "", ""},
        Caso{"PeriodoNonImpostato", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=-1\n", true, "",
             "[Generale] PeriodoSalvataggio=-1 non indica alcun periodo"},
        // The window, and the batch run with both dates, keep their own rule.
        Caso{"PeriodoFuoriScalaConLeDate", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=9\n",
             false, "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

} // namespace
} // namespace ledrix
