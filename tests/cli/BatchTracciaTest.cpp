// The trail of an unattended run: a first and a last line on standard error and in the log
// beside config.ini, whatever the outcome; --silenzioso keeps the screen to warnings and
// errors, never the log.
#include "cli/BatchRun.h"
#include "cli/Options.h"
#include "cli/RigheTraccia.h"
#include "cli/TracciaEsecuzione.h"
#include "platform/RegistroLimitato.h"
#include "support/ExportFixtures.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using namespace ledrix;
using namespace ledrix::cli;
using namespace ledrix::test;
namespace fs = std::filesystem;

namespace {

struct Esito {
    int codice;
    std::string out, err;
};

// Lines without their end (the run log ends them with CR LF on Windows).
std::vector<std::string> righe(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        out.push_back(l);
    }
    return out;
}

// One patient with a whole master record and one invoice of March 2024; `deposito99` adds a
// deposit whose payment type has no account (a question, exit 4 unless told to go on);
// `generale` replaces the [Generale] lines after the export folder.
class Studio {
public:
    explicit Studio(bool deposito99 = false,
                    const std::string& generale = "CreaSottocartelle=0\nSuffissoSalvataggio=RA\n") {
        Pratica p(dir, "p.fdb");
        p.paziente(1, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
        p.movimento(1, 1, std::string("10"), D(2024, 3, 5), E(100),
                    {{"TIPOPAG", std::string("00")}});
        if (deposito99)
            p.movimento(1, 12, std::string("5"), D(2024, 3, 6), E(200),
                        {{"TIPOPAG", std::string("99")}});
        p.commit();
        out = dir.path() / "esportazioni";
        configIni = dir.path() / "config.ini";
        writeConfigIni(configIni, "[Generale]\nCartellaSalvataggio=" + out.string() + "\n" +
                                      generale + "[Associazione Pagamenti]\n00=D00010\n" +
                                      sezioneDatabase(createConfigDb(dir.file("config.fdb"))) +
                                      "[File]\nStudio=" + p.nome() + "\n");
    }

    Esito batch(BatchOptions o) {
        if (!o.config)
            o.config = configIni;
        if (conDate && !o.dal && !o.al) {
            o.dal = D(2024, 3, 1);
            o.al = D(2024, 3, 31);
        }
        std::ostringstream sout, serr;
        const int codice = eseguiBatch(o, sout, serr, D(2024, 4, 1));
        return {codice, sout.str(), serr.str()};
    }

    fs::path registro() const { return dir.path() / "RegistroEsecuzioni.log"; }

    TempDir dir;
    fs::path out, configIni;
    bool conDate = true; // --dal 2024-03-01 --al 2024-03-31 unless the options give a date
};

const char* const kGenerale = "CreaSottocartelle=0\nSuffissoSalvataggio=RA\n";

struct CasoEsito {
    const char* nome;
    bool deposito99;
    const char* generale;
    std::function<void(Studio&, BatchOptions&)> prepara;
    int codice;
    const char* periodo; // as the first line gives it
    const char* esito;   // as the last line gives it
};

void PrintTo(const CasoEsito& c, std::ostream* os) {
    *os << c.nome;
}

class BatchTraccia : public ::testing::TestWithParam<CasoEsito> {};

// Every outcome has its two lines, the same on standard error and in the log; the meaning of
// the exit code is the one the README gives.
TEST_P(BatchTraccia, FirstAndLastLineOnStandardErrorAndInTheLog) {
    const CasoEsito& c = GetParam();
    Studio s(c.deposito99, c.generale);
    BatchOptions o;
    c.prepara(s, o);
    const std::string prima = fs::exists(s.registro()) ? leggiFile(s.registro()) : "";
    const Esito e = s.batch(o);
    EXPECT_EQ(e.codice, c.codice) << e.err;
    const Traccia t = traccia(e.err);
    const fs::path config = o.config ? *o.config : s.configIni;
    EXPECT_NE(t.prima.find(": inizio esportazione, config.ini " + config.string() + ". Periodo " +
                           c.periodo + "."),
              std::string::npos)
        << t.prima;
    EXPECT_NE(t.ultima.find(": fine esportazione, esito " + std::to_string(c.codice) + ": " +
                            c.esito + "."),
              std::string::npos)
        << t.ultima;
    // The log beside config.ini got the same two lines after what it held.
    EXPECT_EQ(leggiFile(s.registro()),
              prima + t.prima + fineRigaRegistro() + t.ultima + fineRigaRegistro());
}

INSTANTIATE_TEST_SUITE_P(
    Esiti, BatchTraccia,
    ::testing::Values(
        CasoEsito{"Riuscita", false, kGenerale, [](Studio&, BatchOptions&) {}, 0,
                  "dal 01/03/2024 al 31/03/2024", "esportazione riuscita"},
        // Without --dal/--al: the previous month (PeriodoSalvataggio=6) of 1 April 2024.
        CasoEsito{"PeriodoPredefinito", false,
                  "CreaSottocartelle=0\nSuffissoSalvataggio=RA\nPeriodoSalvataggio=6\n",
                  [](Studio& s, BatchOptions&) { s.conDate = false; }, 0,
                  "dal 01/03/2024 al 31/03/2024", "esportazione riuscita"},
        CasoEsito{"ConfigMancante", false, kGenerale,
                  [](Studio& s, BatchOptions& o) { o.config = s.dir.path() / "altro.ini"; }, 1,
                  "dal 01/03/2024 al 31/03/2024", "errore"},
        CasoEsito{"DalDopoAl", false, kGenerale,
                  [](Studio&, BatchOptions& o) {
                      o.dal = D(2024, 3, 31);
                      o.al = D(2024, 3, 1);
                  },
                  2, "dal 31/03/2024 al 01/03/2024", "opzioni o impostazioni non valide"},
        CasoEsito{"ImpostazioneNonValida", false, "CreaSottocartelle=0\nSuffissoSalvataggio=.RA\n",
                  [](Studio&, BatchOptions&) {}, 2, "dal 01/03/2024 al 31/03/2024",
                  "opzioni o impostazioni non valide"},
        CasoEsito{"DatiDaCorreggere", true, kGenerale, [](Studio&, BatchOptions&) {}, 4,
                  "dal 01/03/2024 al 31/03/2024", "dati da correggere, nessun file scritto"},
        CasoEsito{"GiaEsportato", false, kGenerale,
                  [](Studio& s, BatchOptions& o) {
                      ASSERT_EQ(s.batch({}).codice, 0);
                      o.fermaSeGiaEsportato = true;
                  },
                  5, "dal 01/03/2024 al 31/03/2024",
                  "periodo già esportato (--gia-esportato ferma), nessun file scritto"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Without a period given or found, the first line says so.
TEST(BatchTracciaSenzaPeriodo, AMissingConfigIniLeavesThePeriodUnsettled) {
    Studio s;
    BatchOptions o;
    o.config = s.dir.path() / "altro.ini";
    std::ostringstream sout, serr;
    EXPECT_EQ(eseguiBatch(o, sout, serr, D(2024, 4, 1)), 1);
    const Traccia t = traccia(serr.str());
    EXPECT_NE(t.prima.find(". Periodo non stabilito (config.ini non letto)."), std::string::npos)
        << t.prima;
    EXPECT_EQ(t.messaggi, "File di configurazione non trovato: " +
                              (s.dir.path() / "altro.ini").string() + "\n");
}

struct CasoSilenzioso {
    const char* nome;
    bool deposito99;
    bool continua; // --pagamenti-senza-conto continua
    int codice;
    // The only lines on standard error, in order (beginnings of lines).
    std::vector<std::string> err;
};

void PrintTo(const CasoSilenzioso& c, std::ostream* os) {
    *os << c.nome;
}

class BatchSilenzioso : public ::testing::TestWithParam<CasoSilenzioso> {};

// --silenzioso: nothing on standard output, warnings and errors alone on standard error; the
// files and the log are written as ever.
TEST_P(BatchSilenzioso, OnlyWarningsAndErrors) {
    const CasoSilenzioso& c = GetParam();
    Studio s(c.deposito99);
    BatchOptions o;
    o.silenzioso = true;
    o.continuaPagamentiSenzaConto = c.continua;
    const Esito e = s.batch(o);
    EXPECT_EQ(e.codice, c.codice) << e.err;
    EXPECT_EQ(e.out, "");
    const std::vector<std::string> r = righe(e.err);
    ASSERT_EQ(r.size(), c.err.size()) << e.err;
    for (std::size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(r[i].rfind(c.err[i], 0), 0u) << r[i];
    EXPECT_EQ(fs::exists(s.out / "RAODO_Fatture.txt"), c.codice == 0);
    if (c.codice == 0) {
        EXPECT_NE(leggiFile(s.out / "RAODO_Fatture.txt"), "");
    }
    const std::vector<std::string> registro = righe(leggiFile(s.registro()));
    ASSERT_EQ(registro.size(), 2u);
    EXPECT_TRUE(primaRiga(registro[0])) << registro[0];
    EXPECT_TRUE(ultimaRiga(registro[1])) << registro[1];
    EXPECT_NE(registro[1].find("esito " + std::to_string(c.codice) + ":"), std::string::npos);

    // The same run without the option prints its lines and the summary.
    Studio parlante(c.deposito99);
    o.silenzioso = false;
    const Esito p = parlante.batch(o);
    EXPECT_EQ(p.codice, c.codice);
    EXPECT_EQ(righe(p.err).size(), c.err.size() + 2) << p.err;
    EXPECT_EQ(p.out.empty(), c.codice != 0) << p.out;
}

INSTANTIATE_TEST_SUITE_P(
    Casi, BatchSilenzioso,
    ::testing::Values(CasoSilenzioso{"Pulita", false, false, 0, {}},
                      CasoSilenzioso{"ConAvvisi",
                                     true,
                                     true,
                                     0,
                                     {"Attenzione: Tipo pagamento senza associazione: 99",
                                      "Attenzione: Database «Studio»"}},
                      // The answer that stops the run, and the error.
                      CasoSilenzioso{"Fermata",
                                     true,
                                     false,
                                     4,
                                     {"Attenzione: Tipo pagamento senza associazione: 99",
                                      "Database «Studio»", "Estrazione interrotta: "}}),
    [](const auto& info) { return std::string(info.param.nome); });

// The log never fails the run: a folder or a link in its place is a warning, once, and the
// link is not followed.
TEST(BatchTracciaRegistro, ALogThatCannotBeWrittenIsAWarning) {
#ifdef _WIN32
    const bool casi[] = {false}; // Wine makes no symbolic links
#else
    const bool casi[] = {false, true};
#endif
    for (const bool collegamento : casi) {
        Studio s;
        const fs::path altrove = s.dir.path() / "altrove.log";
        if (collegamento)
            fs::create_symlink(altrove, s.registro());
        else
            fs::create_directory(s.registro());
        const Esito e = s.batch({});
        EXPECT_EQ(e.codice, 0) << e.err;
        const Traccia t = traccia(e.err);
        const std::string avviso = "Attenzione: registro delle esecuzioni non aggiornato "
                                   "(Impossibile scrivere il file " +
                                   s.registro().string() +
                                   ": è un collegamento o una cartella, non un file).";
        EXPECT_EQ(t.messaggi.find(avviso), 0u) << t.messaggi;
        EXPECT_EQ(t.messaggi.find(avviso, 1), std::string::npos) << "warned twice";
        EXPECT_FALSE(fs::exists(altrove));
        EXPECT_NE(leggiFile(s.out / "RAODO_Fatture.txt"), "");
    }
}

} // namespace
