/*
 * Checks ControllaImpostazioni and AvvisiImpostazioni against config.ini text written into a
 * temporary folder. Each parameter case appends its own text after a fixed [Generale]
 * CreaSottocartelle=0 line, loads a TConfigurazione from that file and may set a folder chosen for
 * the run. It then expects either no exception or an EImpostazioneNonValida whose message starts
 * with a prefix followed by the case's error text. The prefix depends on whether the error is
 * about the chosen folder or about a key of config.ini, so the cases fix both the rules and the
 * wording users see. A separate test checks the warning given for a repeated [File] section.
 */
#include "config/ControlloImpostazioni.h"
#include "config/TConfigurazione.h"

#include "support/FixtureDb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ledrix {
namespace {

// One parameter case. errore is matched only as the start of the text after the prefix, so a case
// may give just the beginning of a longer message.
struct Caso {
    const char* nome;
    std::string ini;            // after [Generale] CreaSottocartelle=0
    bool periodoPredefinito;    // the batch run without --dal/--al
    std::string cartellaScelta; // picked for the run, or ""
    std::string errore;         // the part of the message after the file name; "" when accepted
};

// "/srv/aaa…/aaa…/…": a path of `lunghezza` bytes in names of 200 letters.
std::string percorsoLungo(std::size_t lunghezza, char lettera = 'a') {
    // Appends "/" plus at most 200 letters until the length is reached; each step adds no more
    // than lunghezza minus the current size, so the result has exactly lunghezza bytes once
    // lunghezza is above 4. For 2100: "/srv" is 4 bytes, ten full steps of 201 reach 2014, and a
    // last step of 85 letters plus its slash ends at 2100. Every name stays at 200 letters, under
    // the 255 limit, so only the total length can trip a check.
    std::string p = "/srv";
    while (p.size() < lunghezza)
        p += "/" + std::string(std::min<std::size_t>(200, lunghezza - p.size() - 1), lettera);
    return p;
}

// gtest prints a parameter with this overload, so a failing case shows its nome instead of a byte
// dump of the struct.
void PrintTo(const Caso& c, std::ostream* os) {
    *os << c.nome;
}

class ControlloImpostazioni : public ::testing::TestWithParam<Caso> {};

TEST_P(ControlloImpostazioni, RifiutaCioCheEsporterebbeAltrove) {
    const Caso c = GetParam();
    test::TempDir dir;
    const std::string ini = dir.file("config.ini");
    // The fixed CreaSottocartelle=0 keeps dated subfolders out of the export folder: it is the
    // chosen or saved folder plus one separator, as the expected messages that quote it assume,
    // for example percorsoLungo(4090) followed by "/".
    test::writeConfigIni(ini, std::string("[Generale]\nCreaSottocartelle=0\n") + c.ini);
    TConfigurazione cfg(ini);
    // An empty cartellaScelta picks no folder, so the check falls on CartellaSalvataggio from
    // config.ini.
    if (!c.cartellaScelta.empty())
        cfg.setCartellaEsportazione(c.cartellaScelta);
    if (c.errore.empty()) {
        // An empty errore means the settings must pass without any exception.
        EXPECT_NO_THROW(ControllaImpostazioni(cfg, c.periodoPredefinito));
        return;
    }
    try {
        ControllaImpostazioni(cfg, c.periodoPredefinito);
        // Reached only when nothing was thrown, which fails a case that expects a rejection; an
        // exception of any other type escapes the catch and gtest fails the test as well.
        ADD_FAILURE() << "accepted";
    } catch (const EImpostazioneNonValida& e) {
        // A folder chosen for the run is not blamed on config.ini; its other settings are.
        const bool cartella =
            !c.cartellaScelta.empty() && c.errore.rfind("la cartella di esportazione", 0) == 0;
        // rfind with position 0 works as a starts-with test. In CartellaOltreIlLimiteDelSistema a
        // folder was picked and the error starts with "la cartella di esportazione", so the
        // message must begin with "Cartella di esportazione non valida: ". SuffissoConPuntoPunto
        // also picks a folder, but its error is about a key, so it keeps the prefix naming the
        // full path of config.ini.
        const std::string attacco = cartella ? "Cartella di esportazione non valida: "
                                             : "Impostazione non valida in " + ini + ": ";
        // A match at position 0 only: the message may go on after the expected text, which lets
        // the shorter cases check just its start.
        EXPECT_EQ(std::string(e.what()).rfind(attacco + c.errore, 0), 0u) << e.what();
    }
}

// The last argument names each generated test after nome, so every nome must be unique and a valid
// test name. The cases show that PeriodoSalvataggio is checked only when periodoPredefinito is
// true: 9 fails in PeriodoFuoriScala but passes in PeriodoFuoriScalaConLeDate. The accepted values
// run from 0 to 6, and 0x5 is accepted, while 4abc, 4.0 and an empty value are rejected. A picked
// folder replaces an empty or overlong CartellaSalvataggio, and Mastro=11290 is the one
// five-character value that passes.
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
             false, "", ""},
        // Not a number: read as 0 (today), which a scheduled run would take without a word.
        Caso{"PeriodoNonNumerico", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=abc\n", true, "",
             "[Generale] PeriodoSalvataggio=abc non è un numero di periodo (valori da 0 a 6)"},
        Caso{"PeriodoConLettere", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=4abc\n", true, "",
             "[Generale] PeriodoSalvataggio=4abc non è un numero di periodo"},
        Caso{"PeriodoDecimale", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=4.0\n", true, "",
             "[Generale] PeriodoSalvataggio=4.0 non è un numero di periodo"},
        Caso{"PeriodoVuoto", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=\n", true, "",
             "[Generale] PeriodoSalvataggio= non è un numero di periodo"},
        Caso{"PeriodoEsadecimale", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=0x5\n", true, "",
             ""},
        Caso{"PeriodoNonNumericoConLeDate", "CartellaSalvataggio=/srv/e\nPeriodoSalvataggio=abc\n",
             false, "", ""},
        Caso{"SuffissoNascosto", "CartellaSalvataggio=/srv/e\nSuffissoSalvataggio=.RA\n", false, "",
             "[Generale] SuffissoSalvataggio=\".RA\" inizia con un punto, quindi i file di "
             "esportazione sarebbero nascosti"},
        // config.ini cuts a value at 2047 characters: the files would go to the cut path.
        Caso{"CartellaTroncataDaConfigIni", "CartellaSalvataggio=" + percorsoLungo(2100) + "\n",
             false, "",
             "[Generale] CartellaSalvataggio è più lunga dei 2047 caratteri che config.ini "
             "ammette per un valore"},
        Caso{"CartellaTroncataMaSceltaAltrove", "CartellaSalvataggio=" + percorsoLungo(2100) + "\n",
             false, "/srv/scelta", ""},
        Caso{"CartellaOltreIlLimiteDelSistema", "CartellaSalvataggio=/srv/e\n", false,
             percorsoLungo(4090),
             "la cartella di esportazione \"" + percorsoLungo(4090) +
                 "/\" è lunga 4091 "
                 "caratteri: con i nomi dei file che vi si scrivono supera i 4095"},
        Caso{"NomeOltreIlLimiteDelSistema", "CartellaSalvataggio=/srv/e\n", false,
             "/srv/" + std::string(256, 'b'),
             "la cartella di esportazione \"/srv/" + std::string(256, 'b') +
                 "/\" contiene il nome \"" + std::string(256, 'b') +
                 "\" di 256 caratteri, più dei 255"},
        Caso{"CartellaLungaMaAmmessa", "CartellaSalvataggio=/srv/e\n", false, percorsoLungo(2000),
             ""},
        // Codes of [Ledrix] longer than their field in the files would be cut into others.
        Caso{"ContoBolloLungo", "CartellaSalvataggio=/srv/e\n[Ledrix]\nPDCBollo=05005020031\n",
             false, "",
             "[Ledrix] PDCBollo=05005020031 ha 11 caratteri, ma il suo campo nei file di "
             "esportazione ne ha 10: troncato, indicherebbe un altro codice. Correggere PDCBollo "
             "in \"Configura\" o in config.ini."},
        Caso{"FilialeLunga", "CartellaSalvataggio=/srv/e\n[Ledrix]\nFiliale=012\n", false, "",
             "[Ledrix] Filiale=012 ha 3 caratteri, ma il suo campo nei file di esportazione ne "
             "ha 2"},
        Caso{"TipoMovimentoLungo",
             "CartellaSalvataggio=/srv/e\n[Ledrix]\nTipoMovimentoFattura=FTV1\n", false, "",
             "[Ledrix] TipoMovimentoFattura=FTV1 ha 4 caratteri"},
        Caso{"TipoRecordLungo", "CartellaSalvataggio=/srv/e\n[Ledrix]\nTipoRecordFattura=COGE\n",
             false, "", "[Ledrix] TipoRecordFattura=COGE ha 4 caratteri"},
        Caso{"CoinBolloLungo", "CartellaSalvataggio=/srv/e\n[Ledrix]\nCCoinFatBollo=CA59600000X\n",
             false, "", "[Ledrix] CCoinFatBollo=CA59600000X ha 11 caratteri"},
        Caso{"RecordAnagraficoLungo", "CartellaSalvataggio=/srv/e\n[Ledrix]\nRecordAn=RAX\n", false,
             "",
             "[Ledrix] RecordAn=RAX ha 3 caratteri, ma il suo campo nei file di esportazione ne "
             "ha 2"},
        Caso{"MastroLungo", "CartellaSalvataggio=/srv/e\n[Ledrix]\nMastro=11291\n", false, "",
             "[Ledrix] Mastro=11291 ha 5 caratteri, ma il suo campo nei file di esportazione ne "
             "ha 4"},
        // The one value the customer file has always cut, and the accounting knows it so.
        Caso{"MastroStorico", "CartellaSalvataggio=/srv/e\n[Ledrix]\nMastro=11290\n", false, "",
             ""},
        Caso{"ContoPagamentoLungo",
             "CartellaSalvataggio=/srv/e\n[Associazione Pagamenti]\n00=D0000000011\n", false, "",
             "[Associazione Pagamenti] 00=D0000000011: il conto «D0000000011» ha 11 caratteri"},
        Caso{"ContoPagamentoConCodiceAnalitico",
             "CartellaSalvataggio=/srv/e\n[Associazione Pagamenti]\n00=B000000001 CN77\n", false,
             "", ""}),
    [](const auto& info) { return std::string(info.param.nome); });

// A second [File] section is not read: the run says so and goes on.
TEST(AvvisiImpostazioni, SecondaSezioneFile) {
    test::TempDir dir;
    const std::string ini = dir.file("config.ini");
    // The second section is spelled [file] and comes after another section, yet it still counts as
    // a second [File] section, so the warning gives the count 2.
    test::writeConfigIni(ini, "[File]\nStudio=/srv/a.fdb\n[Generale]\nCartellaSalvataggio=/srv/e\n"
                              "[file]\nSede2=/srv/b.fdb\n");
    const TConfigurazione cfg(ini);
    // The result is a list of warnings, not an exception. The warning starts with the full path
    // that TempDir gave the file.
    EXPECT_EQ(AvvisiImpostazioni(cfg),
              std::vector<std::string>{
                  ini + " contiene 2 sezioni [File]: il programma legge solo la prima, e i "
                        "database elencati nelle altre non vengono esportati. Riunire tutte le "
                        "righe in un'unica sezione [File]."});
    // Both databases in one section give no warning at all, so the warning comes from the repeated
    // header and not from how many databases are listed.
    test::writeConfigIni(ini, "[File]\nStudio=/srv/a.fdb\nSede2=/srv/b.fdb\n");
    EXPECT_TRUE(AvvisiImpostazioni(TConfigurazione(ini)).empty());
}

} // namespace
} // namespace ledrix
