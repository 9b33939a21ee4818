/*
 * Tests the batch export run in process. The Studio fixture builds a practice database, a
 * configuration database and a config.ini in a temporary folder, then calls eseguiBatch with
 * captured streams and a fixed "today". Many tests compare the bytes the batch writes with what
 * the window path writes: TDataModule1 estrai then esporta, with a ScriptedOperator answering the
 * dialogs the same way. The tests cover exit codes 0, 1, 2 and 5, the default period taken from
 * PeriodoSalvataggio, and export folders that cannot be used. They also cover the lock held by
 * another run, the journal of earlier exports, an interrupted file replacement and the encodings
 * of config.ini. Each Studio writes all of its files in its constructor, so batch and finestra can
 * be called in any order afterwards.
 */
#include "cli/BatchRun.h"
#include "cli/BatchOperator.h"
#include "cli/Options.h"
#include "cli/RigheTraccia.h"
#include "export/EsportaExcel.h"
#include "journal/Giornale.h"
#include "platform/AtomicFile.h"
#include "support/AltroProcesso.h"
#include "support/ExportFixtures.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>

using namespace ledrix;
using namespace ledrix::cli;
using namespace ledrix::test;
namespace fs = std::filesystem;

namespace {

// The five export files of every successful run. The tests loop over this list to check that each
// file exists and to compare files byte for byte.
const char* const kFileEsportazione[] = {"RAODO_Clienti.txt", "RAODO_Fatture.txt",
                                         "RAODO_Deposito.txt", "RAODO_Incassi.txt",
                                         "RAODO_Ricavi.txt"};

// Splits on '\n' with getline. A trailing newline adds no empty last element, empty text gives no
// lines, and a CR before each LF stays at the end of its line. Summary line counts in the tests
// are computed with it.
std::vector<std::string> righe(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The exit code and the two captured streams of one eseguiBatch call.
struct Esito {
    int codice;
    std::string out, err;
};

// The lines of standard output before the summary that follows an empty line.
std::vector<std::string> righeFile(const std::string& out) {
    std::vector<std::string> r = righe(out);
    // The first empty line separates the per-file lines from the summary. If there is none, the
    // expectation fails and the whole output is returned, so the caller's comparison still shows
    // it.
    const auto vuota = std::find(r.begin(), r.end(), "");
    EXPECT_NE(vuota, r.end()) << out;
    if (vuota != r.end()) {
        // When the empty line is the last one, the heading check compares against "", so a summary
        // without its heading also fails.
        EXPECT_EQ(vuota + 1 != r.end() ? *(vuota + 1) : "", "RIEPILOGO ESPORTAZIONE LEDRIX");
        r.erase(vuota, r.end());
    }
    return r;
}

// One practice database with an invoice paid in full, a deposit of a payment type without
// association, an invoice whose fiscal code is missing on the movement (a conflict that the
// completion resolves) made out to a patient without address, a receipt without number and
// an invoice of March.
class Studio {
public:
    // periodo is written as PeriodoSalvataggio. file is the body of the [File] section, and empty
    // means the single line "A=<practice database>", so Studio(6, "") still lists the practice.
    explicit Studio(int periodo = 6, const std::string& file = "") {
        Pratica p(dir, "p.fdb");
        p.paziente(1, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
        // The null address and postcode make Bianchi Anna the incomplete customer, but only when
        // her conflict is resolved and she becomes a customer of her own.
        p.paziente(2, "Bianchi", "Anna", std::string("BNCNNA85M41F205X"),
                   {{"INDIRIZZO", Value{}}, {"CAP", Value{}}});
        p.movimento(1, 1, std::string("10"), D(2024, 2, 5), E(100),
                    {{"IMPORTO_TASSE", E(2)}, {"TIPOPAG", std::string("00")}});
        p.movimento(1, 0, std::string("10"), D(2024, 2, 5), E(100),
                    {{"IMPORTO_TASSE", E(2)}, {"TIPOPAG", std::string("00")}});
        // Payment type 99 has no line under [Associazione Pagamenti], which maps only 00. This is
        // the deposit that needs continuaPagamentiSenzaConto.
        p.movimento(1, 12, std::string("5"), D(2024, 2, 6), E(200),
                    {{"TIPOPAG", std::string("99")}});
        // The movement with a null fiscal code. The tests expect its row in
        // ControlloCodiceFiscale.txt to read "2 1 4 1 11 07/02/2024".
        p.movimento(2, 1, std::string("11"), D(2024, 2, 7), E(50),
                    {{"CF", Value{}}, {"TIPOPAG", std::string("00")}});
        p.movimento(1, 0, Value{}, D(2024, 2, 8), E(30), {{"TIPOPAG", std::string("00")}});
        // The only movement in March. It separates a February export from a March one in
        // TheDefaultPeriodDecidesWhatIsExported.
        p.movimento(1, 1, std::string("12"), D(2024, 3, 5), E(80),
                    {{"TIPOPAG", std::string("00")}});
        p.prestazione(D(2024, 2, 5), E(100));
        p.prestazione(D(2024, 3, 5), E(80));
        p.commit();
        pratica = p.nome();
        configDb = createConfigDb(dir.file("config.fdb"));
        // The export folder is only named here, never created, so the tests can check that a
        // failed run did not make it.
        out = dir.path() / "esportazioni";
        configIni = dir.path() / "config.ini";
        scriviConfig(periodo, file.empty() ? "A=" + pratica + "\n" : file);
    }

    // Rewrites the whole config.ini each time it is called. CreaSottocartelle=0 puts the files
    // straight into out, where the tests read them. Only type 00 is associated, to D00010, which
    // is why type 99 stays unassociated.
    void scriviConfig(int periodo, const std::string& file) {
        writeConfigIni(configIni,
                       "[Generale]\nCartellaSalvataggio=" + out.string() +
                           "\nCreaSottocartelle=0\nPeriodoSalvataggio=" + std::to_string(periodo) +
                           "\n[Associazione Pagamenti]\n00=D00010\n"
                           "[Database]\nconfig=" +
                           configDb + "\n[File]\n" + file);
    }

    // The default today, 10 March 2024, gives the February range with period 6. Both "continua"
    // flags are overwritten from the fixture's fields on every call, so a test changes them
    // through the fields, not through o.
    Esito batch(BatchOptions o, TDateTime oggi = D(2024, 3, 10)) {
        if (!o.config)
            o.config = configIni;
        // The deposit of type 99 goes out with a blank account only when told so, and so is
        // the invoice whose conflict stays unresolved booked to customer 00000000.
        o.continuaPagamentiSenzaConto = continuaSenzaConto;
        o.continuaSenzaCliente = continuaSenzaCliente;
        std::ostringstream sout, serr;
        const int codice = eseguiBatch(o, sout, serr, oggi);
        return {codice, sout.str(), serr.str()};
    }

    // The same run as the window does it: Genera then Esporta, with the dialogs answered as
    // the options say; the files go to `cartella`.
    void finestra(const BatchOptions& o, TDateTime dal, TDateTime al, const fs::path& cartella) {
        // Every yes/no dialog is answered with continuaPagamentiNonAssociati. One conflict answer
        // is queued: accepted when risolviConflitti is set, with the standard fiscal code that the
        // batch also reports using.
        ScriptedOperator op;
        op.defaultYesNo = o.continuaPagamentiNonAssociati;
        ScriptedOperator::ConflictAnswer risposta;
        risposta.ok = o.risolviConflitti;
        if (o.risolviConflitti)
            risposta.resolve = std::make_pair(true, std::string("PLCTRN90A01F205A"));
        op.queueConflict(risposta);
        TDataModule1 dm(configIni, op);
        // The window writes into its own folder, so its files and the batch's can be compared side
        // by side.
        dm.configurazione->setCartellaEsportazione(cartella.string());
        dm.estrai(dal, al);
        dm.esporta();
    }

    TempDir dir;
    std::string pratica, configDb;
    fs::path out, configIni;
    // --pagamenti-senza-conto continua, which this practice needs for its deposit of type 99.
    bool continuaSenzaConto = true;
    bool continuaSenzaCliente = true;
};

// continua answers the question about unassociated payments; risolvi answers the conflict on the
// fiscal code.
struct Risposte {
    bool continua, risolvi;
};

// Names each parameter in gtest's failure messages.
void PrintTo(const Risposte& r, std::ostream* os) {
    *os << (r.continua ? "continua" : "salta") << ", " << (r.risolvi ? "risolvi" : "ignora");
}

class BatchAnswers : public ::testing::TestWithParam<Risposte> {};

TEST_P(BatchAnswers, WritesWhatTheWindowWritesWithTheSameAnswers) {
    const Risposte r = GetParam();
    Studio s;
    BatchOptions o;
    o.continuaPagamentiNonAssociati = r.continua;
    o.risolviConflitti = r.risolvi;
    const Esito e = s.batch(o);
    // Answering "No" skips the only database. This exits 1 with nothing on standard output, and
    // the export folder is never made.
    if (!r.continua) {
        // The only database is left out: nothing is exported, and the run says so.
        EXPECT_EQ(e.codice, 1);
        EXPECT_NE(e.err.find("Nessun database esportato"), std::string::npos) << e.err;
        EXPECT_EQ(e.out, "");
        EXPECT_FALSE(fs::exists(s.out));
        return;
    }
    ASSERT_EQ(e.codice, 0) << e.err;

    const fs::path rif = s.dir.path() / "finestra";
    // The same range the batch derives from period 6 and 10 March, so both paths read the same
    // movements.
    s.finestra(o, D(2024, 2, 1), D(2024, 2, 29), rif);
    for (const char* f : kFileEsportazione) {
        ASSERT_TRUE(fs::exists(s.out / f)) << f;
        EXPECT_EQ(leggiFile(s.out / f), leggiFile(rif / f)) << f;
    }

    EXPECT_NE(e.err.find("Periodo dal 01/02/2024 al 29/02/2024"), std::string::npos) << e.err;
    EXPECT_NE(e.err.find("Per il file " + s.pratica +
                         " risultano pagamenti 1 non associati a fatture. Continuare comunque? " +
                         (r.continua ? "Sì" : "No")),
              std::string::npos)
        << e.err;

    // The expected summary lines: each file's path and its line count, written as "riga" for
    // exactly one line and "righe" otherwise. The two lists follow the five files and
    // RARiepilogo.txt.
    std::vector<std::string> attese;
    for (const char* f : kFileEsportazione) {
        const auto n = righe(leggiFile(s.out / f)).size();
        attese.push_back((s.out / f).string() + ": " + std::to_string(n) +
                         (n == 1 ? " riga" : " righe"));
    }
    attese.push_back((s.out / "RARiepilogo.txt").string() + ": " +
                     std::to_string(righe(leggiFile(s.out / "RARiepilogo.txt")).size()) + " righe");
    if (r.continua) {
        // A header line plus the one conflicting movement.
        attese.push_back((s.out / "ControlloCodiceFiscale.txt").string() + ": 2 righe");
        // Resolved, Bianchi Anna is a customer of her own without address. Left unresolved,
        // her invoice goes to customer 00000000, which carries nobody's data: nothing to
        // complete.
        if (r.risolvi)
            attese.push_back((s.out / "AnagraficheIncomplete.txt").string() + ": 2 righe");
        EXPECT_NE(e.err.find("Attenzione: Tipo pagamento senza associazione: 99"),
                  std::string::npos);
        EXPECT_GT(leggiFile(s.out / "RAODO_Fatture.txt").size(), 0u);
        const std::string conflitti = leggiFile(s.out / "ControlloCodiceFiscale.txt");
        EXPECT_EQ(conflitti.rfind("CODICE_CLIENTE\tNUMERO_CARTELLA\tAUTOID\tTIPO\tNUMERO\t", 0),
                  0u);
        EXPECT_NE(conflitti.find("\r\n2\t1\t4\t1\t11\t07/02/2024\t"), std::string::npos)
            << conflitti;
        EXPECT_NE(e.err.find("Attenzione: 1 movimento con codice fiscale incompleto\n"),
                  std::string::npos);
        EXPECT_NE(e.err.find("Attenzione: elenco dei movimenti con codice fiscale incompleto in " +
                             (s.out / "ControlloCodiceFiscale.txt").string()),
                  std::string::npos);
        if (r.risolvi) {
            EXPECT_NE(e.err.find("Attenzione: 1 anagrafica incompleta\n"), std::string::npos);
            EXPECT_NE(e.err.find("Attenzione: elenco delle anagrafiche incomplete in " +
                                 (s.out / "AnagraficheIncomplete.txt").string()),
                      std::string::npos);
            EXPECT_NE(leggiFile(s.out / "AnagraficheIncomplete.txt").find("Bianchi\tAnna\t"),
                      std::string::npos);
        } else {
            EXPECT_EQ(e.err.find("anagrafic"), std::string::npos) << e.err;
        }
    }
    // The order of the per-file lines is checked too, not only their presence.
    EXPECT_EQ(righeFile(e.out), attese) << e.out;
}

// Both "salta" cases end at the early return; the conflict answer does not matter there.
INSTANTIATE_TEST_SUITE_P(Answers, BatchAnswers,
                         ::testing::Values(Risposte{true, false}, Risposte{true, true},
                                           Risposte{false, false}, Risposte{false, true}));

TEST(BatchRun, ResolvingTheConflictsLinksTheMovementToItsPatient) {
    // Two separate fixtures, so each run writes into its own folder.
    Studio ignora, risolvi;
    BatchOptions o;
    // The default BatchOptions leave the conflict unresolved.
    ASSERT_EQ(ignora.batch(o).codice, 0);
    o.risolviConflitti = true;
    const Esito e = risolvi.batch(o);
    ASSERT_EQ(e.codice, 0) << e.err;
    // Ignored, the movement without code goes to the customer 00000000; resolved, to 00000002.
    const std::string clientiIgnora = leggiFile(ignora.out / "RAODO_Clienti.txt");
    const std::string clientiRisolvi = leggiFile(risolvi.out / "RAODO_Clienti.txt");
    EXPECT_NE(clientiIgnora.find("00000000"), std::string::npos);
    EXPECT_EQ(clientiIgnora.find("00000002"), std::string::npos);
    EXPECT_NE(clientiRisolvi.find("00000002"), std::string::npos);
    EXPECT_NE(e.err.find("conflitti risolti con il codice fiscale standard PLCTRN90A01F205A"),
              std::string::npos);
}

TEST(BatchRun, CartellaReplacesTheExportFolderForThisRunOnly) {
    Studio s;
    BatchOptions o;
    // A folder two levels below one that does not exist yet; the run must create both levels.
    o.cartella = (s.dir.path() / "altrove" / "sotto").string();
    const Esito e = s.batch(o);
    ASSERT_EQ(e.codice, 0) << e.err;
    for (const char* f : kFileEsportazione) {
        EXPECT_TRUE(fs::exists(s.dir.path() / "altrove" / "sotto" / f)) << f;
        EXPECT_NE(e.out.find((s.dir.path() / "altrove" / "sotto").string()), std::string::npos);
    }
    EXPECT_TRUE(fs::exists(s.dir.path() / "altrove" / "sotto" / "ControlloCodiceFiscale.txt"));
    // The configured folder is not touched, and config.ini is not rewritten with the new folder.
    EXPECT_FALSE(fs::exists(s.out));
    EXPECT_EQ(leggiFile(s.configIni).find("altrove"), std::string::npos);
}

// --excel writes the review tabs as the window's "Esporta Excel" writes them from the same
// reading, byte for byte, after the export.
TEST(BatchRun, ExcelWritesTheWorkbooksOfTheWindow) {
    Studio s;
    BatchOptions o;
    o.excel = s.dir.path() / "excel";
    const Esito e = s.batch(o);
    ASSERT_EQ(e.codice, 0) << e.err;
    for (const char* f : kFileEsportazione)
        EXPECT_TRUE(fs::exists(s.out / f)) << f;

    // The window is given the batch's defaults: continue on unassociated payments, leave the
    // conflict unresolved.
    ScriptedOperator op; // the answers of the batch run's defaults
    op.defaultYesNo = true;
    ScriptedOperator::ConflictAnswer risposta;
    risposta.ok = false;
    op.queueConflict(risposta);
    TDataModule1 dm(s.configIni, op);
    dm.estrai(D(2024, 2, 1), D(2024, 2, 29));
    // The folder is passed as a string that ends with a separator.
    EsportaExcel(dm, (s.dir.path() / "finestra").string() + "/");
    // directory_iterator gives no fixed order, so the names are sorted before the two folders are
    // compared.
    const auto nomi = [](const fs::path& d) {
        std::vector<std::string> n;
        for (const auto& f : fs::directory_iterator(d))
            n.push_back(f.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    };
    const std::vector<std::string> batch = nomi(s.dir.path() / "excel");
    // Both sides must produce the same set of workbooks before their contents are compared.
    ASSERT_EQ(batch, nomi(s.dir.path() / "finestra"));
    EXPECT_NE(std::find(batch.begin(), batch.end(), "Fatture.xls"), batch.end());
    for (const std::string& f : batch)
        EXPECT_EQ(leggiFile(s.dir.path() / "excel" / f), leggiFile(s.dir.path() / "finestra" / f))
            << f;
}

// periodo is PeriodoSalvataggio and oggi is the run's today. dal and al are option texts, with ""
// meaning not given. testo is the period line expected on standard error.
struct CasoPeriodo {
    int periodo;
    TDateTime oggi;
    const char* dal;
    const char* al;
    const char* testo;
};

void PrintTo(const CasoPeriodo& c, std::ostream* os) {
    *os << "periodo " << c.periodo << ", oggi " << DateToStr(c.oggi);
}

class BatchPreset : public ::testing::TestWithParam<CasoPeriodo> {};

TEST_P(BatchPreset, WithoutDatesTheRangeIsTheDefaultPeriod) {
    const CasoPeriodo c = GetParam();
    Studio s(c.periodo);
    BatchOptions o;
    // Only the dates that are given replace the preset; parseDate accepts both the ISO and the
    // dd/mm/yyyy form used below.
    if (*c.dal)
        o.dal = parseDate(c.dal);
    if (*c.al)
        o.al = parseDate(c.al);
    o.continuaPagamentiNonAssociati = true;
    const Esito e = s.batch(o, c.oggi);
    ASSERT_EQ(e.codice, 0) << e.err;
    EXPECT_NE(e.err.find(c.testo), std::string::npos) << e.err;
}

// Traced cases. Period 6 on 10 March gives the previous month, February with its 29 days, and on
// 15 January it gives December 2023. Period 0 gives today alone. Period 4 on 1 March gives the day
// before, 29 February. Period 5 on Wednesday 6 March gives the week before, Monday 26 February to
// Sunday 3 March. A given --dal alone keeps the preset's last day, 29 February.
INSTANTIATE_TEST_SUITE_P(
    Periods, BatchPreset,
    ::testing::Values(
        CasoPeriodo{6, D(2024, 3, 10), "", "", "Periodo dal 01/02/2024 al 29/02/2024"},
        CasoPeriodo{6, D(2024, 1, 15), "", "", "Periodo dal 01/12/2023 al 31/12/2023"},
        CasoPeriodo{0, D(2024, 3, 5), "", "", "Periodo dal 05/03/2024 al 05/03/2024"},
        CasoPeriodo{4, D(2024, 3, 1), "", "", "Periodo dal 29/02/2024 al 29/02/2024"},
        CasoPeriodo{5, D(2024, 3, 6), "", "", "Periodo dal 26/02/2024 al 03/03/2024"},
        CasoPeriodo{6, D(2024, 3, 10), "2024-03-01", "05/03/2024",
                    "Periodo dal 01/03/2024 al 05/03/2024"},
        CasoPeriodo{6, D(2024, 3, 10), "2024-01-01", "", "Periodo dal 01/01/2024 al 29/02/2024"}));

TEST(BatchRun, TheDefaultPeriodDecidesWhatIsExported) {
    // Period 6 on 10 March exports February. Period 0 on 5 March exports only that day, which
    // holds the March invoice, so the two invoice files must differ.
    Studio febbraio(6), marzo(0);
    ASSERT_EQ(febbraio.batch({}, D(2024, 3, 10)).codice, 0);
    ASSERT_EQ(marzo.batch({}, D(2024, 3, 5)).codice, 0);
    const fs::path rifFeb = febbraio.dir.path() / "rif", rifMar = marzo.dir.path() / "rif";
    febbraio.finestra({}, D(2024, 2, 1), D(2024, 2, 29), rifFeb);
    marzo.finestra({}, D(2024, 3, 5), D(2024, 3, 5), rifMar);
    EXPECT_EQ(leggiFile(febbraio.out / "RAODO_Fatture.txt"),
              leggiFile(rifFeb / "RAODO_Fatture.txt"));
    EXPECT_EQ(leggiFile(marzo.out / "RAODO_Fatture.txt"), leggiFile(rifMar / "RAODO_Fatture.txt"));
    EXPECT_NE(leggiFile(febbraio.out / "RAODO_Fatture.txt"),
              leggiFile(marzo.out / "RAODO_Fatture.txt"));
}

TEST(BatchRun, NoPracticeDatabaseIsAnError) {
    Studio s(6, "");
    // An empty [File] section: the run stops before the export folder is made.
    s.scriviConfig(6, "\n");
    const Esito e = s.batch({});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(traccia(e.err).messaggi, "Nessun database pazienti impostato\n");
    EXPECT_EQ(e.out, "");
    EXPECT_FALSE(fs::exists(s.out));
}

TEST(BatchRun, AnUnreachableDatabaseIsAnErrorAndWritesNoFile) {
    Studio s;
    // manca.fdb is never created, so the database cannot be opened and none of the five files may
    // appear.
    s.scriviConfig(6, "A=" + s.dir.file("manca.fdb") + "\n");
    const Esito e = s.batch({});
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("manca.fdb"), std::string::npos) << e.err;
    EXPECT_EQ(e.out, "");
    for (const char* f : kFileEsportazione)
        EXPECT_FALSE(fs::exists(s.out / f));
}

TEST(BatchRun, AMissingConfigurationFileIsAnError) {
    Studio s;
    BatchOptions o;
    o.config = s.dir.path() / "altro.ini";
    const Esito e = s.batch(o);
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(traccia(e.err).messaggi, "File di configurazione non trovato: " +
                                           (s.dir.path() / "altro.ini").string() + "\n");
}

// A folder given to --config is reported with config.ini inside it as the suggestion.
TEST(BatchRun, AConfigurationFolderIsNamedAsSuch) {
    Studio s;
    BatchOptions o;
    o.config = s.dir.path();
    const Esito e = s.batch(o);
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(traccia(e.err).messaggi,
              "--config indica una cartella, non un file: " + s.dir.path().string() +
                  ". Indicare il file di configurazione, per esempio " +
                  (s.dir.path() / "config.ini").string() + "\n");
}

// What stands where the export folder should be is named: the system reports a file or a
// link to nothing only as "already existing".
TEST(BatchRun, WhatStandsInTheWayOfTheExportFolderIsNamed) {
    Studio s;
    const fs::path file = s.dir.path() / "file";
    std::ofstream(file) << "x";
    const fs::path link = s.dir.path() / "collegamento";
    fs::create_symlink(s.dir.path() / "sparita", link);
    // Four cases: a regular file, a path below it, a link to a target that does not exist, and a
    // path below that link. The reason names the first part of the path that stands in the way.
    const struct {
        fs::path cartella;
        std::string motivo;
    } casi[] = {
        {file, file.string() + " è un file, non una cartella"},
        {file / "sotto", file.string() + " è un file, non una cartella"},
        {link, link.string() + " è un collegamento a " + (s.dir.path() / "sparita").string() +
                   ", che non esiste"},
        {link / "sotto", link.string() + " è un collegamento a " +
                             (s.dir.path() / "sparita").string() + ", che non esiste"},
    };
    for (const auto& c : casi) {
        BatchOptions o;
        o.cartella = c.cartella.string();
        const Esito e = s.batch(o);
        EXPECT_EQ(e.codice, 1);
        // The folder is reported with a trailing separator, followed by the reason in brackets.
        EXPECT_NE(e.err.find("Cartella non raggiungibile: " + c.cartella.string() + "/ (" +
                             c.motivo + ")"),
                  std::string::npos)
            << e.err;
        EXPECT_EQ(e.err.find("esiste già"), std::string::npos) << e.err;
        // The link's target is not made, and the link stays.
        EXPECT_FALSE(fs::exists(s.dir.path() / "sparita"));
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

// A folder cannot be made below a regular file. The run fails with nothing on standard output.
TEST(BatchRun, AnExportFolderThatCannotBeMadeIsAnError) {
    Studio s;
    std::ofstream(s.dir.path() / "file") << "x";
    BatchOptions o;
    o.cartella = (s.dir.path() / "file" / "sotto").string();
    const Esito e = s.batch(o);
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(e.out, "");
}

TEST(BatchRun, AFirstDayAfterTheLastIsABadOption) {
    Studio s;
    BatchOptions o;
    // With --al absent, the preset range ends on 29 February, before this first day; the run exits
    // 2 and prints the usage.
    o.dal = D(2024, 3, 1); // the preset gives 29 February as the last day
    const Esito e = s.batch(o);
    EXPECT_EQ(e.codice, 2);
    EXPECT_NE(e.err.find("Uso:"), std::string::npos);
}

// The folder of an earlier night: its export files and both lists.
void esportazionePrecedente(const fs::path& out) {
    // Seven files, each holding only "precedente", so any rewrite or deletion shows up.
    fs::create_directories(out);
    for (const char* f : kFileEsportazione)
        std::ofstream(out / f) << "precedente";
    std::ofstream(out / "ControlloCodiceFiscale.txt") << "precedente";
    std::ofstream(out / "AnagraficheIncomplete.txt") << "precedente";
}

void restaPrecedente(const fs::path& out) {
    for (const char* f : kFileEsportazione)
        EXPECT_EQ(leggiFile(out / f), "precedente") << f;
    EXPECT_EQ(leggiFile(out / "ControlloCodiceFiscale.txt"), "precedente");
    EXPECT_EQ(leggiFile(out / "AnagraficheIncomplete.txt"), "precedente");
    // The count proves that nothing was added to the folder, such as leftover temporary files.
    EXPECT_EQ(nomiNellaCartella(out).size(), 7u);
}

// Every database left out: the earlier export stays whole, and the run is a failure.
TEST(BatchRun, NoDatabaseExportedKeepsTheEarlierFiles) {
    Studio s;
    esportazionePrecedente(s.out);
    BatchOptions o;
    // "No" to the unassociated payments skips the only database.
    o.continuaPagamentiNonAssociati = false;
    const Esito e = s.batch(o);
    EXPECT_EQ(e.codice, 1);
    EXPECT_NE(e.err.find("Nessun database esportato"), std::string::npos) << e.err;
    EXPECT_EQ(e.out, "");
    restaPrecedente(s.out);
}

// A night without movements is normal: empty files, exit 0, and a word on standard error. The
// lists of the earlier run would tell of conflicts that are gone.
TEST(BatchRun, APeriodWithoutMovementsWritesEmptyFilesAndSaysSo) {
    Studio s;
    esportazionePrecedente(s.out);
    BatchOptions o;
    // June 2023 holds no movements. The five files are replaced with empty ones and the two lists
    // of the earlier run are removed.
    o.dal = D(2023, 6, 1);
    o.al = D(2023, 6, 30);
    const Esito e = s.batch(o);
    ASSERT_EQ(e.codice, 0) << e.err;
    EXPECT_NE(e.err.find("Nessun movimento nel periodo"), std::string::npos) << e.err;
    for (const char* f : kFileEsportazione)
        EXPECT_EQ(leggiFile(s.out / f), "") << f;
    EXPECT_FALSE(fs::exists(s.out / "ControlloCodiceFiscale.txt"));
    EXPECT_FALSE(fs::exists(s.out / "AnagraficheIncomplete.txt"));
    // The five export files plus RARiepilogo.txt.
    EXPECT_EQ(righeFile(e.out).size(), 6u) << e.out;

    // The default February range has movements, so the "Nessun movimento" word must not appear.
    const Esito conMovimenti = s.batch({});
    ASSERT_EQ(conMovimenti.codice, 0) << conMovimenti.err;
    EXPECT_EQ(conMovimenti.err.find("Nessun movimento"), std::string::npos) << conMovimenti.err;
}

// The same month exported twice: a nightly job goes on and says which export it repeats
// (--gia-esportato avvisa, the default); with "ferma" the run stops with its own exit code
// before reading or writing anything.
TEST(BatchRun, ASecondExportOfTheSamePeriodWarnsOrStops) {
    Studio s;
    ASSERT_EQ(s.batch({}).codice, 0);
    // The journal sits next to config.ini. Its last entry gives the date and time that the warning
    // quotes.
    const fs::path giornale = percorsoGiornale(s.configIni);
    const Esportazione prima = leggiGiornale(giornale).esportazioni.back();
    const std::string frase = "Il periodo dal 01/02/2024 al 29/02/2024 del database «A» è già "
                              "stato esportato il " +
                              prima.data + " alle " + prima.ora + " in " + s.out.string() + "/.";
    const std::string gia =
        frase + " Importare di nuovo gli stessi movimenti li registrerebbe due volte.";

    const Esito avvisa = s.batch({});
    EXPECT_EQ(avvisa.codice, 0) << avvisa.err;
    EXPECT_NE(avvisa.err.find("Attenzione: " + gia +
                              " Esportazione eseguita comunque (--gia-esportato avvisa).\n"),
              std::string::npos)
        << avvisa.err;
    // A repeated export is still recorded in the journal, making two entries.
    ASSERT_EQ(leggiGiornale(giornale).esportazioni.size(), 2u);

    // A snapshot of the folder and the journal, taken before the "ferma" run, to prove it changed
    // no byte.
    std::map<std::string, std::string> cartella;
    for (const auto& f : fs::directory_iterator(s.out))
        cartella[f.path().filename().string()] = leggiFile(f.path());
    const std::string registro = leggiFile(giornale);
    BatchOptions o;
    o.fermaSeGiaEsportato = true;
    const Esito ferma = s.batch(o);
    EXPECT_EQ(ferma.codice, kUscitaGiaEsportato);
    EXPECT_EQ(ferma.codice, 5);
    EXPECT_EQ(ferma.out, "");
    // Both earlier exports are named.
    EXPECT_NE(ferma.err.find(frase), std::string::npos) << ferma.err;
    EXPECT_NE(ferma.err.find("Importare di nuovo gli stessi movimenti li registrerebbe due "
                             "volte. Esportazione fermata (--gia-esportato ferma): nessun file "
                             "scritto.\n"),
              std::string::npos)
        << ferma.err;
    // The question about unassociated payments is asked while a database is read, so its absence
    // shows that no database was opened.
    EXPECT_EQ(ferma.err.find("Per il file"), std::string::npos) << "a database was read";
    for (const auto& [nome, bytes] : cartella)
        EXPECT_EQ(leggiFile(s.out / nome), bytes) << nome;
    EXPECT_EQ(leggiFile(giornale), registro);

    // Days not exported before go out, "ferma" or not.
    o.dal = D(2024, 3, 1);
    o.al = D(2024, 3, 31);
    EXPECT_EQ(s.batch(o).codice, 0);
}

// A run killed between the replacements of its files left a mixed set: the next run into the
// folder completes it first and says so on standard error.
TEST(BatchRun, TheNextRunCompletesASetLeftHalfReplaced) {
    Studio s;
    ASSERT_EQ(s.batch({}).codice, 0);
    // The child process replaces the set and dies part way through. The parent then runs the batch
    // against the mixed folder.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        AtomicFileSet insieme(s.out);
        for (const char* f : kFileEsportazione)
            insieme.add(f, "interrotto");
        // The callback ends the child at its first call, so commit never returns. The child
        // reaches _exit(1) only if commit finishes without calling it. _exit skips destructors, so
        // the child's copy of the fixture leaves the temporary folder in place.
        insieme.commit([](const std::string&) { ::_exit(0); });
        ::_exit(1);
    }
    int stato = 0;
    ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
    // Exit status 0 proves the child died inside commit.
    ASSERT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    const Esito e = s.batch({});
    EXPECT_EQ(e.codice, 0) << e.err;
    // The four files named are those the child left unreplaced, and the message lists them in that
    // order.
    EXPECT_NE(e.err.find("Attenzione: Un'esportazione precedente in " + s.out.string() +
                         "/ era stata interrotta mentre sostituiva i file; ora sono stati messi "
                         "al loro posto: RAODO_Fatture.txt, RAODO_Deposito.txt, "
                         "RAODO_Incassi.txt, RAODO_Ricavi.txt.\n"),
              std::string::npos)
        << e.err;
    // The file now holds this run's export, not the leftover "interrotto".
    EXPECT_NE(leggiFile(s.out / "RAODO_Fatture.txt"), "interrotto");
}

// A run that fails half-way leaves the folder as the earlier run left it, lists included.
TEST(BatchRun, AFailedRunKeepsTheEarlierLists) {
    Studio s;
    Pratica seconda(s.dir, "q.fdb");
    seconda.commit();
    s.scriviConfig(6, "A=" + s.pratica + "\nB=" + seconda.nome() + "\n");
    esportazionePrecedente(s.out);
    // The second database fails after the first has produced both lists.
    seconda.sql("DROP TABLE CONTAB");
    seconda.commit();
    const Esito e = s.batch({});
    EXPECT_EQ(e.codice, 1) << e.err;
    EXPECT_EQ(e.out, "");
    restaPrecedente(s.out);
}

// Another run into the same folder: this one stops at once and writes nothing.
TEST(BatchRun, AnotherRunIntoTheFolderStopsThisOne) {
    Studio s;
    esportazionePrecedente(s.out);
    // The other process holds the folder's lock until termina is called.
    AltroProcesso altro(s.out);
    ASSERT_TRUE(altro.preso);
    const Esito e = s.batch({});
    EXPECT_EQ(e.codice, 1);
    EXPECT_EQ(traccia(e.err).messaggi,
              "Un'altra esportazione è in corso in " + s.out.string() +
                  "/: attendere che finisca, poi ripetere l'esportazione.\n");
    EXPECT_EQ(e.out, "");
    // Once the lock is released, the folder still holds only the earlier files and the next run
    // succeeds.
    altro.termina();
    restaPrecedente(s.out);
    EXPECT_EQ(s.batch({}).codice, 0);
}

// The documents read one by one (the reference way) give the same files and lists as the
// block read, conflicts resolved or not.
TEST(BatchRun, DocumentsReadOneByOneWriteTheSameFiles) {
    // Both fixtures read January to March, so the March invoice is included, and both are run with
    // and without resolving the conflict.
    for (const bool risolvi : {false, true}) {
        Studio blocchi, singoli;
        BatchOptions o;
        o.dal = D(2024, 1, 1);
        o.al = D(2024, 3, 31);
        o.risolviConflitti = risolvi;
        const Esito b = blocchi.batch(o);
        ASSERT_EQ(b.codice, 0);
        // Only the one-by-one read announces itself on standard error.
        EXPECT_EQ(b.err.find("uno per uno"), std::string::npos);
        o.documentiSingoli = true;
        const Esito s = singoli.batch(o);
        ASSERT_EQ(s.codice, 0);
        EXPECT_NE(s.err.find("letti uno per uno"), std::string::npos) << s.err;
        for (const char* f : kFileEsportazione)
            EXPECT_EQ(leggiFile(singoli.out / f), leggiFile(blocchi.out / f))
                << f << ", " << risolvi;
        for (const char* f : {"ControlloCodiceFiscale.txt", "AnagraficheIncomplete.txt"})
            EXPECT_EQ(leggiFile(singoli.out / f), leggiFile(blocchi.out / f))
                << f << ", " << risolvi;
    }
}

// The lists of a run with the same folder are those of this run alone.
TEST(BatchRun, ListsOfAnEarlierRunAreReplaced) {
    Studio s;
    esportazionePrecedente(s.out);
    ASSERT_EQ(s.batch({}).codice, 0);
    EXPECT_NE(leggiFile(s.out / "ControlloCodiceFiscale.txt"), "precedente");
    // This run has no incomplete customer: the earlier list would tell of one.
    EXPECT_FALSE(fs::exists(s.out / "AnagraficheIncomplete.txt"));
}

// Notepad's byte-order mark and old Mac line ends: the settings are read, not lost.
TEST(BatchRun, ConfigIniWithAByteOrderMarkOrCrLineEnds) {
    for (const bool bom : {true, false}) {
        Studio s;
        std::string testo = leggiFile(s.configIni);
        if (bom) {
            // The UTF-8 byte-order mark.
            testo = "\xEF\xBB\xBF" + testo;
        } else {
            // Each CR LF becomes a lone CR. The LF after the CR at "at" is erased, and the search
            // resumes from "at", which no longer starts a CR LF.
            for (auto at = testo.find("\r\n"); at != std::string::npos; at = testo.find("\r\n", at))
                testo.erase(at + 1, 1);
        }
        std::ofstream(s.configIni, std::ios::binary | std::ios::trunc) << testo;
        const Esito e = s.batch({});
        ASSERT_EQ(e.codice, 0) << e.err;
        EXPECT_NE(e.err.find("Periodo dal 01/02/2024 al 29/02/2024"), std::string::npos) << e.err;
        EXPECT_GT(leggiFile(s.out / "RAODO_Fatture.txt").size(), 0u);
    }
}

// An editor that saves UTF-8 without the mark: "Contabilità" is the folder, not "ContabilitÃ ".
TEST(BatchRun, ConfigIniSavedAsUtf8WithoutAMark) {
    Studio s;
    std::string testo = leggiFile(s.configIni);
    const std::string cartella = s.out.string();
    // "Contabilità" written as its UTF-8 bytes, appended to the export folder's path.
    testo.replace(testo.find(cartella), cartella.size(), cartella + "/Contabilit\xC3\xA0");
    std::ofstream(s.configIni, std::ios::binary | std::ios::trunc) << testo;
    const Esito e = s.batch({});
    ASSERT_EQ(e.codice, 0) << e.err;
    // The only entry in out is the subfolder, with its name unmangled.
    EXPECT_EQ(nomiNellaCartella(s.out), std::vector<std::string>{"Contabilit\xC3\xA0"});
}

// A second [File] section is not read: the run says so and exports the first one's databases.
TEST(BatchRun, ASecondFileSectionIsReportedAndNotRead) {
    Studio s;
    {
        // The second [File] section lists manca.fdb. An exit 0 shows that it was never opened.
        std::ofstream(s.configIni, std::ios::binary | std::ios::app)
            << "[Altro]\r\nx=1\r\n[File]\r\nB=" << s.dir.file("manca.fdb") << "\r\n";
    }
    const Esito e = s.batch({});
    ASSERT_EQ(e.codice, 0) << e.err;
    EXPECT_NE(e.err.find("Attenzione: " + s.configIni.string() +
                         " contiene 2 sezioni [File]: il programma legge solo la prima"),
              std::string::npos)
        << e.err;
}

// The fiscal-code step changes no setting: config.ini is not written (a protected one would
// otherwise stop every nightly run).
TEST(BatchRun, ResolvingTheConflictsLeavesConfigIniAlone) {
    Studio s;
    const std::string prima = leggiFile(s.configIni);
    const auto permessi = fs::status(s.configIni).permissions();
    struct stat st {};
    // The inode is taken before the run. A file replaced by rename would get a new inode even with
    // the same contents.
    ASSERT_EQ(::stat(s.configIni.c_str(), &st), 0);
    BatchOptions o;
    o.risolviConflitti = true;
    const Esito e = s.batch(o);
    ASSERT_EQ(e.codice, 0) << e.err;
    EXPECT_NE(e.err.find("conflitti risolti"), std::string::npos);
    struct stat dopo {};
    ASSERT_EQ(::stat(s.configIni.c_str(), &dopo), 0);
    EXPECT_EQ(dopo.st_ino, st.st_ino) << "config.ini was replaced";
    EXPECT_EQ(leggiFile(s.configIni), prima);
    EXPECT_EQ(fs::status(s.configIni).permissions(), permessi);
}

struct Rifiuto {
    const char* nome;
    // The %OUT% marker is replaced with the fixture's export folder.
    const char* generale; // [Generale] lines that replace the study's
    const char* file;     // extra [File] lines
    bool date;            // with --dal and --al
    const char* errore;   // a part of the message; "" when the run goes on
};

// Gives each parameter its name in gtest's messages.
void PrintTo(const Rifiuto& r, std::ostream* os) {
    *os << r.nome;
}

class BatchSettings : public ::testing::TestWithParam<Rifiuto> {};

// Settings that would send the export somewhere wrong: exit 2, nothing read or written.
TEST_P(BatchSettings, RefusedBeforeAnythingIsWritten) {
    const Rifiuto r = GetParam();
    Studio s;
    std::string generale = r.generale;
    // The marker "%OUT%" is 5 characters long; only its first occurrence is replaced.
    if (const auto at = generale.find("%OUT%"); at != std::string::npos)
        generale.replace(at, 5, s.out.string());
    // Replaces the fixture's config.ini entirely, keeping its association, configuration database
    // and practice database.
    writeConfigIni(s.configIni, "[Generale]\nCreaSottocartelle=0\n" + generale +
                                    "\n[Associazione Pagamenti]\n00=D00010\n[Database]\nconfig=" +
                                    s.configDb + "\n[File]\nA=" + s.pratica + "\n" + r.file);
    BatchOptions o;
    if (r.date) {
        o.dal = D(2024, 2, 1);
        o.al = D(2024, 2, 29);
    }
    const Esito e = s.batch(o);
    // An empty error text means the setting is accepted and the run must succeed.
    if (!*r.errore) {
        EXPECT_EQ(e.codice, 0) << e.err;
        return;
    }
    EXPECT_EQ(e.codice, 2);
    EXPECT_EQ(traccia(e.err).messaggi.rfind(
                  "Impostazione non valida in " + s.configIni.string() + ": ", 0),
              0u)
        << e.err;
    EXPECT_NE(e.err.find(r.errore), std::string::npos) << e.err;
    EXPECT_EQ(e.out, "");
    // Only the log of the runs tells of it.
    EXPECT_EQ(
        nomiNellaCartella(s.dir.path()),
        (std::vector<std::string>{"RegistroEsecuzioni.log", "config.fdb", "config.ini", "p.fdb"}));
}

// The period bounds are tested on both sides of 0 and 6. PeriodoSalvataggio=9 is refused only when
// no dates are given, since with --dal and --al the period is not used. The last argument turns
// nome into each test's name.
INSTANTIATE_TEST_SUITE_P(
    Casi, BatchSettings,
    ::testing::Values(
        Rifiuto{"CartellaVuota", "CartellaSalvataggio=", "", true,
                "[Generale] CartellaSalvataggio è vuota"},
        Rifiuto{"SuffissoFuori", "CartellaSalvataggio=%OUT%\nSuffissoSalvataggio=../radice/", "",
                true, "[Generale] SuffissoSalvataggio=\"../radice/\""},
        Rifiuto{"RigaFileVuota", "CartellaSalvataggio=%OUT%", "Sede2=\n", true,
                "la riga \"Sede2\" di [File]"},
        Rifiuto{"PeriodoSenzaDate", "CartellaSalvataggio=%OUT%\nPeriodoSalvataggio=9", "", false,
                "[Generale] PeriodoSalvataggio=9"},
        // Both sides of each bound of 0-6.
        Rifiuto{"PeriodoSette", "CartellaSalvataggio=%OUT%\nPeriodoSalvataggio=7", "", false,
                "[Generale] PeriodoSalvataggio=7"},
        Rifiuto{"PeriodoMenoUno", "CartellaSalvataggio=%OUT%\nPeriodoSalvataggio=-1", "", false,
                "[Generale] PeriodoSalvataggio=-1"},
        Rifiuto{"PeriodoSei", "CartellaSalvataggio=%OUT%\nPeriodoSalvataggio=6", "", false, ""},
        Rifiuto{"PeriodoZero", "CartellaSalvataggio=%OUT%\nPeriodoSalvataggio=0", "", false, ""},
        Rifiuto{"PeriodoConLeDate", "CartellaSalvataggio=%OUT%\nPeriodoSalvataggio=9", "", true,
                ""},
        // Not a number: it used to run on today's period with exit 0.
        Rifiuto{"PeriodoNonNumerico", "CartellaSalvataggio=%OUT%\nPeriodoSalvataggio=abc", "",
                false, "[Generale] PeriodoSalvataggio=abc non è un numero di periodo"},
        Rifiuto{"PeriodoConLettere", "CartellaSalvataggio=%OUT%\nPeriodoSalvataggio=4abc", "",
                false, "[Generale] PeriodoSalvataggio=4abc non è un numero di periodo"},
        Rifiuto{"PeriodoDecimale", "CartellaSalvataggio=%OUT%\nPeriodoSalvataggio=4.0", "", false,
                "[Generale] PeriodoSalvataggio=4.0 non è un numero di periodo"},
        Rifiuto{"SuffissoNascosto", "CartellaSalvataggio=%OUT%\nSuffissoSalvataggio=.RA", "", true,
                "[Generale] SuffissoSalvataggio=\".RA\" inizia con un punto"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(BatchRun, ConflictListsOfTwoDatabasesShareOneFile) {
    Studio s;
    Pratica seconda(s.dir, "q.fdb");
    // A patient without a fiscal code whose one movement also lacks one, giving a second conflict
    // row.
    seconda.paziente(7, "Verdi", "Luca", Value{});
    seconda.movimento(7, 1, std::string("3"), D(2024, 2, 9), E(60),
                      {{"CF", Value{}}, {"TIPOPAG", std::string("00")}});
    seconda.commit();
    s.scriviConfig(6, "A=" + s.pratica + "\nB=" + seconda.nome() + "\n");
    const Esito e = s.batch({});
    ASSERT_EQ(e.codice, 0) << e.err;
    const auto r = righe(leggiFile(s.out / "ControlloCodiceFiscale.txt"));
    // One header line and one row per database, all in a single shared file.
    ASSERT_EQ(r.size(), 3u);
    // Database A's row comes first, then database B's, in the order of the [File] lines.
    EXPECT_EQ(r[1].rfind("2\t1\t4\t", 0), 0u);
    EXPECT_EQ(r[2].rfind("7\t1\t1\t", 0), 0u);
    EXPECT_NE(e.out.find("ControlloCodiceFiscale.txt: 3 righe"), std::string::npos);
}

} // namespace
