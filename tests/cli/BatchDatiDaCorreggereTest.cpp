// The unattended run never hands over a set that lacks movements or posts them wrongly: by
// default it stops with exit code 4 and writes nothing; an option per case goes on.
#include "cli/BatchRun.h"
#include "cli/Options.h"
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

// The five export files that each Studio plants with "precedente\r\n" before any run; precedenti()
// checks all five, so a run that stops must leave every one of them untouched.
const char* const kFiles[] = {"RAODO_Clienti.txt", "RAODO_Fatture.txt", "RAODO_Deposito.txt",
                              "RAODO_Incassi.txt", "RAODO_Ricavi.txt"};

// Exit code of eseguiBatch together with everything it wrote to its output and error streams,
// captured as strings.
struct Esito {
    int codice;
    std::string out, err;
};

// A practice of March 2024 with an earlier export in its folder; `movimenti` adds the case.
class Studio {
public:
    // Builds patient 1 with invoice 10 of 5 March 2024, paid with type 00, and then lets
    // `movimenti` add the case before the commit. When `file` is empty, [File] names only this
    // practice as "Studio"; otherwise `file` is written as the whole text of [File].
    explicit Studio(const std::function<void(Pratica&)>& movimenti, const std::string& file = {}) {
        Pratica p(dir, "p.fdb");
        p.paziente(1, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
        p.movimento(1, 1, std::string("10"), D(2024, 3, 5), E(100),
                    {{"TIPOPAG", std::string("00")}});
        movimenti(p);
        p.commit();
        pratica = p.nome();
        out = dir.path() / "esportazioni";
        configIni = dir.path() / "config.ini";
        // Payment type 00 is mapped to an account, so the base movement is complete and only the
        // added case can stop the run. The RA suffix reappears in customer codes such as
        // RA00000001, and with CreaSottocartelle=0 the files go straight into `out`.
        writeConfigIni(configIni, "[Generale]\nCartellaSalvataggio=" + out.string() +
                                      "\nCreaSottocartelle=0\nSuffissoSalvataggio=RA\n"
                                      "[Associazione Pagamenti]\n00=D00010\n" +
                                      sezioneDatabase(createConfigDb(dir.file("config.fdb"))) +
                                      "[File]\n" +
                                      (file.empty() ? "Studio=" + pratica + "\n" : file));
        // The folder and its earlier files are made here, so every case starts from a previous
        // export that a stopped run must keep.
        fs::create_directories(out);
        for (const char* f : kFiles)
            std::ofstream(out / f, std::ios::binary) << "precedente\r\n";
    }

    // Only the caller's options vary: the config, the March 2024 period and the run's date of 1
    // April 2024 are set here. Because `o` is taken by value, the caller's options are left as
    // they were.
    Esito batch(BatchOptions o) {
        o.config = configIni;
        o.dal = D(2024, 3, 1);
        o.al = D(2024, 3, 31);
        std::ostringstream sout, serr;
        const int codice = eseguiBatch(o, sout, serr, D(2024, 4, 1));
        return {codice, sout.str(), serr.str()};
    }

    // Returns false at the first file whose content differs from what was planted, for example
    // after a completed run has replaced the files.
    bool precedenti() const {
        for (const char* f : kFiles)
            if (leggiFile(out / f) != "precedente\r\n")
                return false;
        return true;
    }

    TempDir dir;
    std::string pratica;
    fs::path out, configIni;
};

// True when `parte` occurs anywhere in `testo`.
bool contiene(const std::string& testo, const std::string& parte) {
    return testo.find(parte) != std::string::npos;
}

// Each case stops by default, naming its option, and goes on with "continua".
TEST(BatchDatiDaCorreggere, OgniCasoSiFermaSalvoLaSuaOpzione) {
    // For each case: the option's name, the movements that cause it, a pointer to the BatchOptions
    // flag that lets it go on, the stop text (nullptr when the export's final check stops it), and
    // the warning expected on standard output.
    const struct {
        const char* opzione;
        std::function<void(Pratica&)> movimenti;
        bool BatchOptions::*continua;
        const char* fermata;
        const char* avviso; // in the summary's warnings once the run went on
    } casi[] = {
        {"--movimenti-senza-anagrafica",
         [](Pratica& p) { p.movimento(7, 1, std::string("11"), D(2024, 3, 6), E(40)); },
         &BatchOptions::continuaSenzaAnagrafica, "1 movimento di pazienti senza anagrafica",
         "1 movimento di un paziente senza anagrafica lasciato fuori: "},
        {"--incassi-senza-fattura",
         [](Pratica& p) {
             // A type-0 movement whose number is 77, while the only invoice is number 10, so it
             // points at an invoice that does not exist.
             p.movimento(1, 0, std::string("77"), D(2024, 3, 6), E(40),
                         {{"TIPOPAG", std::string("00")}});
         },
         &BatchOptions::continuaIncassiSenzaFattura, "1 incasso di una fattura che non esiste",
         "1 incasso esportato con il numero di una fattura che non esiste nell'archivio: "},
        {"--pagamenti-senza-conto",
         [](Pratica& p) {
             // Type 99 has no line in [Associazione Pagamenti], which maps only 00.
             p.movimento(1, 0, std::string("10"), D(2024, 3, 6), E(100),
                         {{"TIPOPAG", std::string("99")}});
         },
         &BatchOptions::continuaPagamentiSenzaConto,
         "il tipo di pagamento «99» non ha un conto in [Associazione Pagamenti]",
         "1 incassi e depositi con un tipo di pagamento senza associazione"},
        {"--movimenti-senza-cliente",
         [](Pratica& p) {
             // This fiscal code belongs to no patient, so the movement has no customer and would
             // go to customer 00000000.
             p.movimento(1, 1, std::string("11"), D(2024, 3, 6), E(40),
                         {{"CF", std::string("XXXXXX00X00X000X")}});
         },
         &BatchOptions::continuaSenzaCliente,
         "1 movimento non ha un codice cliente (il codice fiscale del movimento non "
         "corrisponde ad alcuna anagrafica) e sarebbe attribuito al cliente 00000000, insieme a "
         "pazienti diversi: fattura n. 11 del 06/03/2024 (paziente 1, cartella 1, Rossi Mario), "
         "importo 40,00. Nessun file è stato scritto.",
         "1 movimento attribuito al cliente 00000000 (cliente non identificato): fattura n. 11 "},
        {"--codici-fiscali-doppi",
         [](Pratica& p) {
             // A second patient with patient 1's fiscal code, so the two codes collide.
             p.paziente(2, "Rossi", "Marco", std::string("RSSMRA80A01H501U"));
             p.movimento(2, 1, std::string("11"), D(2024, 3, 6), E(40));
         },
         &BatchOptions::continuaCodiciFiscaliDoppi,
         "il codice fiscale RSSMRA80A01H501U è sia di Rossi Mario (paziente 1) sia di Rossi "
         "Marco (paziente 2)",
         "1 movimento attribuito al cliente di un altro paziente con lo stesso codice fiscale: "},
        {"--numeri-doppi",
         [](Pratica& p) {
             // A second invoice numbered 10 in the same year. The export's check reports it as row
             // 2 of «Fatture», dated 07/03/2024.
             p.movimento(1, 1, std::string("10"), D(2024, 3, 7), E(40),
                         {{"TIPOPAG", std::string("00")}});
         },
         &BatchOptions::continuaNumeriDoppi,
         nullptr, // stopped by the final check of the export, not by the extraction
         "1 documento esportato con il numero di un altro dello stesso esercizio: "},
    };
    // Each case gets a fresh Studio, so no case sees another's files; SCOPED_TRACE names the
    // option in any failure.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.opzione);
        Studio s(c.movimenti);
        // Default options: every continua flag is false, as OpzioniFermaOContinua checks.
        const Esito fermo = s.batch({});
        EXPECT_EQ(fermo.codice, kUscitaDatiDaCorreggere);
        // Compared with the literal too, so the constant's value is pinned to 4.
        EXPECT_EQ(fermo.codice, 4);
        // The summary on standard error must show the option set to "ferma" and name the way to go
        // on.
        EXPECT_TRUE(contiene(fermo.err, std::string(" No (") + c.opzione +
                                            " ferma; per proseguire ugualmente: " + c.opzione +
                                            " continua)\n"))
            << fermo.err;
        // Stops during extraction carry the "Estrazione interrotta" prefix and the database's
        // name. The duplicate-number case is stopped later, by the export, which names the sheet
        // and the row.
        const std::string fermata =
            c.fermata ? "Estrazione interrotta: Database «Studio» (" + s.pratica + "): " + c.fermata
                      : "Esportazione fermata, scheda «Fatture», riga 2: Database «Studio» (" +
                            s.pratica + "), fattura n. 10 del 07/03/2024";
        EXPECT_TRUE(contiene(fermo.err, fermata)) << fermo.err;
        EXPECT_EQ(fermo.out, "");
        EXPECT_TRUE(s.precedenti());
        // A stopped run writes no list, so it names none.
        EXPECT_FALSE(contiene(fermo.err, "ControlloCodiceFiscale.txt")) << fermo.err;
        // Neither list file may be named, since the stopped run wrote neither.
        EXPECT_FALSE(contiene(fermo.err, "AnagraficheIncomplete.txt")) << fermo.err;

        BatchOptions o;
        // Sets through the member pointer only this case's flag; all the others stay at "ferma".
        o.*c.continua = true;
        // The same Studio is reused, so this run starts from the untouched earlier files that the
        // first run left.
        const Esito avanti = s.batch(o);
        EXPECT_EQ(avanti.codice, 0) << avanti.err;
        EXPECT_TRUE(contiene(avanti.err, std::string(" Sì (") + c.opzione + " continua)\n"))
            << avanti.err;
        // A run that goes on replaces the earlier files, so at least one no longer holds its
        // planted text.
        EXPECT_FALSE(s.precedenti());
        EXPECT_TRUE(contiene(avanti.out, c.avviso)) << avanti.out;
    }
}

// A value its field cannot hold stops the run with the same code, and the earlier files stay:
// a number of 8 digits, or a paying body's code of 9 characters for its 8 (cut, it would be
// customer 12345678, another one).
TEST(BatchDatiDaCorreggere, ValoreTroppoLungoNonScriveNulla) {
    // For each case: a label, the movement with the overlong value, text to append to config.ini,
    // and the stop text that follows the database's name.
    const struct {
        const char* caso;
        std::function<void(Pratica&)> movimenti;
        // Appended after [File], which ends the config, so the text can open a section of its own;
        // the number case appends nothing.
        const char* ini;     // appended to config.ini
        const char* fermata; // after the database's name
    } casi[] = {
        {"number",
         [](Pratica& p) { p.movimento(1, 1, std::string("20260001"), D(2024, 3, 7), E(5)); }, "",
         ", fattura n. 20260001 del 07/03/2024, cliente 1, cartella 1 (Rossi Mario): campo "
         "numero (7 cifre): «20260001» ha 8 cifre. Nessun file di esportazione è stato scritto"},
        {"paying body",
         [](Pratica& p) {
             // PIVA 01234567890 is mapped in [Associazione Enti] to a 9-character code, while the
             // field holds 8.
             p.movimento(1, 1, std::string("11"), D(2024, 3, 7), E(5),
                         {{"PIVA", std::string("01234567890")}});
         },
         "[Associazione Enti]\r\n01234567890=123456789\r\n",
         ", movimento CODICE_CLIENTE 1, NUMERO_CARTELLA 1, AUTOID 2, TIPO 1: campo codice "
         "cliente dell'ente (8 caratteri): «123456789» ([Associazione Enti] 01234567890) ha 9 "
         "caratteri. Nessun file è stato scritto: correggere la riga 01234567890=123456789 di "
         "[Associazione Enti] in config.ini (o in \"Configura\", Associazione Enti) e ripetere "
         "l'estrazione."},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        Studio s(c.movimenti);
        std::ofstream(s.configIni, std::ios::binary | std::ios::app) << c.ini;
        const Esito e = s.batch({});
        EXPECT_EQ(e.codice, kUscitaDatiDaCorreggere);
        // The stop text follows the database's name directly, with no separator added here.
        EXPECT_TRUE(contiene(e.err, "Database «Studio» (" + s.pratica + ")" + c.fermata)) << e.err;
        EXPECT_EQ(e.out, "");
        EXPECT_TRUE(s.precedenti());
    }
}

// Amounts rounded to the cent are told on standard error, and the run goes on.
TEST(BatchDatiDaCorreggere, ImportiArrotondatiDettiComeAvviso) {
    Studio s([](Pratica& p) {
        // A raw value of 1000050 ten-thousandths is 100.005, which has more than two decimals.
        p.movimento(1, 1, std::string("12"), D(2024, 3, 8), Currency::fromRaw(1000050));
    });
    const Esito e = s.batch({});
    EXPECT_EQ(e.codice, 0) << e.err;
    EXPECT_TRUE(contiene(e.err, "Attenzione: Database «Studio» (" + s.pratica +
                                    "): 1 movimento ha importi con più di due decimali, "
                                    "arrotondati al centesimo"))
        << e.err;
    // The summary that goes with the files says it too.
    EXPECT_TRUE(contiene(e.out, "Database «Studio» (" + s.pratica +
                                    "): 1 movimento con importi arrotondati al centesimo: "))
        << e.out;
}

// Patient 1 of a second practice: another person stops the run, naming both records and
// how to go on; the same person (same fiscal code) stays one customer.
TEST(BatchDatiDaCorreggere, DuePraticheUnCodicePerDuePersone) {
    // A different fiscal code must stop the run with exit code 4. The same fiscal code under a
    // surname written in capitals is the same person and must end with exit code 0.
    const struct {
        const char* cognome;
        const char* cf;
        int codice;
    } casi[] = {{"Gialli", "GLLCRL75E50F205Y", kUscitaDatiDaCorreggere},
                {"ROSSI", "RSSMRA80A01H501U", 0}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.cognome);
        // No extra movements: the first practice holds only patient 1 and invoice 10.
        Studio s([](Pratica&) {});
        // The second practice also numbers its patient 1, which is why both would take customer
        // code RA00000001.
        Pratica sede(s.dir, "sede2.fdb");
        sede.paziente(1, c.cognome, "Carla", std::string(c.cf));
        sede.movimento(1, 1, std::string("20"), D(2024, 3, 9), E(60));
        sede.commit();
        // The config ends with the [File] section, so this line adds the second practice as
        // "Sede2".
        std::ofstream(s.configIni, std::ios::binary | std::ios::app)
            << "Sede2=" << sede.nome() << "\r\n";
        const Esito e = s.batch({});
        EXPECT_EQ(e.codice, c.codice) << e.err;
        if (c.codice == 0) {
            const std::string clienti = leggiFile(s.out / "RAODO_Clienti.txt");
            // The file holds a single line: its size is the first CRLF's position plus 2, so
            // nothing follows the first line's end.
            EXPECT_EQ(clienti.size(), clienti.find("\r\n") + 2) << "one customer line";
            continue;
        }
        EXPECT_TRUE(contiene(e.err, "Il codice cliente RA00000001 indicherebbe due persone "
                                    "diverse: Rossi Mario (codice fiscale RSSMRA80A01H501U) del "
                                    "Database «Studio» (" +
                                        s.pratica +
                                        ") e Gialli Carla (codice fiscale GLLCRL75E50F205Y) del "
                                        "Database «Sede2» (" +
                                        sede.nome() + ")"))
            << e.err;
        EXPECT_TRUE(contiene(e.err, "esportare ogni pratica con un proprio config.ini (una sola "
                                    "riga in [File]) e una propria cartella di esportazione."))
            << e.err;
        EXPECT_EQ(e.out, "");
        EXPECT_TRUE(s.precedenti());
    }
}

// The same database twice in [File], however written, would be exported twice.
TEST(BatchDatiDaCorreggere, StessoDatabaseDueVolteRifiutato) {
    TempDir altrove;
    // Passing "" keeps the default [File], but the config is rewritten below anyway.
    Studio s([](Pratica&) {}, "");
    const fs::path collegamento = altrove.path() / "link.fdb";
    // A symlink gives the same database file a second path, so it can be listed twice under
    // different names.
    fs::create_symlink(s.pratica, collegamento);
    writeConfigIni(s.configIni, "[Generale]\nCartellaSalvataggio=" + s.out.string() +
                                    "\nCreaSottocartelle=0\n[File]\nStudio=" + s.pratica +
                                    "\nCopia=" + collegamento.string() + "\n");
    const Esito e = s.batch({});
    // Two lines naming one database are refused with exit code 2, not with the code for data to
    // correct.
    EXPECT_EQ(e.codice, 2);
    EXPECT_TRUE(contiene(e.err, "le righe \"Studio\" (" + s.pratica + ") e \"Copia\" (" +
                                    collegamento.string() +
                                    ") di [File] indicano lo stesso database, che sarebbe "
                                    "esportato due volte. Togliere una delle due righe da "
                                    "config.ini."))
        << e.err;
    EXPECT_TRUE(s.precedenti());
}

TEST(BatchDatiDaCorreggere, OpzioniFermaOContinua) {
    // Both the "--option value" and the "--option=value" forms are accepted.
    const BatchOptions o = parseBatchOptions(
        {"--movimenti-senza-anagrafica", "continua", "--incassi-senza-fattura=ferma",
         "--pagamenti-senza-conto", "continua", "--movimenti-senza-cliente", "continua",
         "--numeri-doppi", "ferma", "--codici-fiscali-doppi=continua"});
    EXPECT_TRUE(o.continuaSenzaAnagrafica);
    EXPECT_FALSE(o.continuaIncassiSenzaFattura);
    EXPECT_TRUE(o.continuaPagamentiSenzaConto);
    EXPECT_TRUE(o.continuaSenzaCliente);
    EXPECT_FALSE(o.continuaNumeriDoppi);
    EXPECT_TRUE(o.continuaCodiciFiscaliDoppi);
    // Default-constructed options stop in every case.
    const BatchOptions predefinite;
    EXPECT_FALSE(predefinite.continuaSenzaAnagrafica || predefinite.continuaIncassiSenzaFattura ||
                 predefinite.continuaPagamentiSenzaConto || predefinite.continuaSenzaCliente ||
                 predefinite.continuaNumeriDoppi || predefinite.continuaCodiciFiscaliDoppi);
    try {
        // "salta" is neither ferma nor continua and must throw UsageError; ADD_FAILURE marks the
        // test failed if nothing is thrown.
        parseBatchOptions({"--pagamenti-senza-conto", "salta"});
        ADD_FAILURE();
    } catch (const UsageError& e) {
        EXPECT_STREQ(e.what(), "--pagamenti-senza-conto vuole ferma oppure continua");
    }
    EXPECT_TRUE(contiene(usageText(), "[--pagamenti-senza-conto ferma|continua]"));
    EXPECT_TRUE(contiene(usageText(), "4 dati da correggere, nessun file scritto"));
}

} // namespace
