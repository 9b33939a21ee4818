// Exports of practice databases as the accountant's side sees them: the summary's totals are
// those of the files, every export is in the journal, and an extraction of days already
// exported asks first.
#include "data/TDataModule1.h"
#include "demo/CreaDemo.h"
#include "journal/Giornale.h"
#include "journal/Riepilogo.h"
#include "journal/Verifica.h"
#include "platform/CodePage.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Sha256.h"

#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace ledrix::test {
namespace {

// The figures of a file recomputed here from its bytes, independently of the program: lines,
// bytes, the amounts marked D and A (positions 129 to 144 of the movement lines) and the
// VAT lines' taxable amounts (positions 16 to 31 of the 47-character lines).
struct Somme {
    std::int64_t righe = 0, byte = 0, dare = 0, avere = 0, iva = 0;
};

Somme somme(const std::string& bytes) {
    Somme s;
    s.byte = static_cast<std::int64_t>(bytes.size());
    std::size_t inizio = 0;
    for (std::size_t fine; (fine = bytes.find("\r\n", inizio)) != std::string::npos;
         inizio = fine + 2) {
        const std::string riga = bytes.substr(inizio, fine - inizio);
        ++s.righe;
        if (riga.size() == 47) {
            const std::int64_t v = std::stoll(riga.substr(15, 15));
            s.iva += riga[30] == '+' ? v : -v;
        } else if (riga.size() >= 144 && (riga[143] == 'D' || riga[143] == 'A')) {
            (riga[143] == 'D' ? s.dare : s.avere) += std::stoll(riga.substr(128, 15));
        }
    }
    return s;
}

// Documents by movement type and file, recomputed from the files: a run of movement lines
// with one registration number (positions 1 to 7) is a document, counted once under each
// movement type (positions 11 to 13) its lines carry. The VAT lines of the invoice file have
// no movement type.
std::map<std::string, std::int64_t> tipiDaiFile(const fs::path& cartella,
                                                const std::string& prefisso) {
    std::map<std::string, std::int64_t> out;
    for (const char* nome :
         {"ODO_Fatture.txt", "ODO_Deposito.txt", "ODO_Incassi.txt", "ODO_Ricavi.txt"}) {
        const std::string bytes = leggiFile(cartella / (prefisso + nome));
        std::string registrazione;
        std::set<std::string> tipi; // of the current document
        std::size_t inizio = 0;
        for (std::size_t fine; (fine = bytes.find("\r\n", inizio)) != std::string::npos;
             inizio = fine + 2) {
            const std::string riga = bytes.substr(inizio, fine - inizio);
            if (riga.size() < 144)
                continue;
            if (riga.substr(0, 7) != registrazione)
                tipi.clear();
            registrazione = riga.substr(0, 7);
            std::string tipo = riga.substr(10, 3);
            tipo.erase(tipo.find_last_not_of(' ') + 1);
            if (tipi.insert(tipo).second)
                ++out[tipo + " " + prefisso + nome];
        }
    }
    return out;
}

// The same read from the summary's "Documenti per tipo di movimento" lines.
std::map<std::string, std::int64_t> tipiDelRiepilogo(const std::string& testo) {
    std::map<std::string, std::int64_t> out;
    const std::string titolo = "Documenti per tipo di movimento:\n";
    std::size_t inizio = testo.find(titolo);
    EXPECT_NE(inizio, std::string::npos) << testo;
    if (inizio == std::string::npos)
        return out;
    inizio += titolo.size();
    for (std::size_t fine; (fine = testo.find('\n', inizio)) != std::string::npos && fine > inizio;
         inizio = fine + 1) {
        std::istringstream riga(testo.substr(inizio, fine - inizio));
        std::string tipo, file;
        std::int64_t n = 0;
        EXPECT_TRUE(riga >> tipo >> n >> file) << testo.substr(inizio, fine - inizio);
        out[tipo + " " + file] += n;
    }
    return out;
}

// Every file of the summary of `cartella` against its bytes, and the journal's last record.
void confrontaConIFile(const fs::path& cartella, const std::string& prefisso,
                       const fs::path& configIni) {
    const auto riepilogo = leggiRiepilogo(leggiFile(cartella / (prefisso + "Riepilogo.txt")));
    ASSERT_TRUE(riepilogo);
    const LetturaGiornale giornale = leggiGiornale(percorsoGiornale(configIni));
    ASSERT_FALSE(giornale.esportazioni.empty());
    const Esportazione& ultima = giornale.esportazioni.back();
    EXPECT_EQ(ultima.data, riepilogo->data);
    EXPECT_EQ(ultima.ora, riepilogo->ora);
    ASSERT_EQ(riepilogo->file.size(), 5u);
    for (const FileRegistrato& f : riepilogo->file) {
        SCOPED_TRACE(f.nome);
        const std::string bytes = leggiFile(cartella / f.nome);
        const Somme s = somme(bytes);
        EXPECT_EQ(f.totali.righe, s.righe);
        EXPECT_EQ(f.totali.byte, s.byte);
        EXPECT_EQ(f.totali.dare, s.dare);
        EXPECT_EQ(f.totali.avere, s.avere);
        EXPECT_EQ(f.totali.iva, s.iva);
        EXPECT_EQ(f.sha256, sha256Hex(bytes));
        const FileRegistrato* registrato = ultima.trova(f.nome);
        ASSERT_NE(registrato, nullptr);
        EXPECT_EQ(registrato->sha256, f.sha256);
        EXPECT_EQ(registrato->totali.righe, s.righe);
        EXPECT_EQ(registrato->totali.dare, s.dare);
        EXPECT_EQ(registrato->totali.avere, s.avere);
        EXPECT_EQ(registrato->totali.iva, s.iva);
        EXPECT_EQ(registrato->totali.documenti, f.totali.documenti);
    }
    std::string riepilogoLf = Win1252ToUtf8(leggiFile(cartella / (prefisso + "Riepilogo.txt")));
    std::erase(riepilogoLf, '\r');
    EXPECT_EQ(tipiDelRiepilogo(riepilogoLf), tipiDaiFile(cartella, prefisso));
    const FileRegistrato* r = ultima.trova(prefisso + "Riepilogo.txt");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sha256, sha256Hex(leggiFile(cartella / (prefisso + "Riepilogo.txt"))));
}

// "  NAME   lines  documents  debit  credit ..." of the summary's table under `sezione`.
std::string rigaTabella(const std::string& testo, const std::string& sezione,
                        const std::string& nome) {
    const std::size_t s = testo.find(sezione);
    EXPECT_NE(s, std::string::npos) << sezione;
    const std::size_t r = testo.find("  " + nome + " ", s);
    return r == std::string::npos ? std::string() : testo.substr(r, testo.find('\n', r) - r);
}

// Two practice databases: an invoice with stamp duty and its receipt in the first, a credit
// note with stamp duty, a deposit and a day of treatments in the second. The deposit's receipt
// and its collection have movement types of their own.
class Registrata : public ::testing::Test {
protected:
    Registrata() : a(dir, "a.fdb"), b(dir, "b.fdb") {
        a.paziente(10, "Rossi", "Mario", std::string("RSSMRA80A01H501U"));
        a.movimento(10, 1, std::string("45"), D(2024, 3, 5), E(100),
                    {{"IMPORTO_TASSE", E(2)}, {"TIPOPAG", std::string("00")}});
        a.movimento(10, 0, std::string("45"), D(2024, 3, 20), E(100),
                    {{"IMPORTO_TASSE", E(2)}, {"TIPOPAG", std::string("00")}});
        a.commit();
        b.paziente(20, "Verdi", "Luca", std::string("VRDLCU70C10L219K"));
        b.movimento(20, 1, std::string("7"), D(2024, 3, 8), E(-50),
                    {{"IMPORTO_TASSE", E(-1)}, {"TIPOPAG", std::string("00")}});
        b.movimento(20, 12, std::string("3"), D(2024, 3, 9), E(30),
                    {{"TIPOPAG", std::string("00")}});
        b.prestazione(D(2024, 3, 9), E(80));
        b.commit();
        run = std::make_unique<Estrazione>(
            dir, std::vector<std::string>{a.nome(), b.nome()},
            "[Generale]\nCartellaSalvataggio=" + (dir.path() / "out").string() +
                "\nCreaSottocartelle=0\nSuffissoSalvataggio=RA\n[Associazione "
                "Pagamenti]\n00=D00010\n[Ledrix]\nTipoMovimentoRicevutaDeposito=RCD\n"
                "TipoMovimentoIncassoDeposito=IRD\n");
    }
    fs::path cartella() const { return dir.path() / "out"; }

    TempDir dir;
    Pratica a, b;
    std::unique_ptr<Estrazione> run;
};

TEST_F(Registrata, TheSummaryTotalsAreTheSumsOfTheFilesPerDatabaseAndInAll) {
    const std::optional<EsportazioneScritta> scritta =
        run->dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
    ASSERT_TRUE(scritta);
    confrontaConIFile(cartella(), "RA", run->configIni);

    const std::string testo = scritta->testoRiepilogo;
    EXPECT_EQ(Win1252ToUtf8(leggiFile(cartella() / "RARiepilogo.txt")).size(),
              testo.size() + std::count(testo.begin(), testo.end(), '\n'));
    EXPECT_NE(testo.find("Periodo: dal 01/03/2024 al 31/03/2024\n"), std::string::npos);
    EXPECT_NE(testo.find("  DB1: " + a.nome() + "\n  DB2: " + b.nome() + "\n"), std::string::npos)
        << testo;
    // Invoice 45 of DB1 (customer, stamp duty, revenue, two VAT lines: 102,00 each side) and
    // credit note 7 of DB2 (51,00 each side), together and apart; the deposit of DB2 is two
    // entries of 30,00.
    const auto spazi = [](std::string s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] != ' ' || (i > 0 && s[i - 1] != ' '))
                out += s[i];
        const std::size_t primo = out.find_first_not_of(' ');
        return primo == std::string::npos ? std::string() : out.substr(primo);
    };
    EXPECT_EQ(spazi(rigaTabella(testo, "File esportati:", "RAODO_Fatture.txt")),
              "RAODO_Fatture.txt 10 2 153,00 153,00 51,00");
    EXPECT_EQ(spazi(rigaTabella(testo, "Database DB1:", "RAODO_Fatture.txt")),
              "RAODO_Fatture.txt 5 1 102,00 102,00 102,00");
    EXPECT_EQ(spazi(rigaTabella(testo, "Database DB2:", "RAODO_Fatture.txt")),
              "RAODO_Fatture.txt 5 1 51,00 51,00 -51,00");
    EXPECT_EQ(spazi(rigaTabella(testo, "Database DB1:", "RAODO_Deposito.txt")),
              "RAODO_Deposito.txt 0 0 0,00 0,00");
    EXPECT_EQ(spazi(rigaTabella(testo, "Database DB2:", "RAODO_Deposito.txt")),
              "RAODO_Deposito.txt 4 1 60,00 60,00");
    // The deposit's receipt and its collection each under their own movement type.
    EXPECT_NE(testo.find("Documenti per tipo di movimento:\n"
                         "  FT              1  RAODO_Fatture.txt\n"
                         "  NC              1  RAODO_Fatture.txt\n"
                         "  IRD             1  RAODO_Deposito.txt\n"
                         "  RCD             1  RAODO_Deposito.txt\n"
                         "  INC             1  RAODO_Incassi.txt\n"
                         "  RIC             2  RAODO_Ricavi.txt\n\n"),
              std::string::npos)
        << testo;
    // The figures by hand: invoice 45 of 102,00 (100,00 and stamp duty 2,00) and credit note 7
    // of 51,00 (50,00 and 1,00); VAT code IES10 is written IES, the stamp duty's IFC; the
    // receipt of 102,00 and the deposit's collection of 30,00 debit the cash account D00010,
    // the deposit's receipt credits the deposit account.
    EXPECT_NE(testo.find("\nCifre per il controllo contabile:\n"
                         "  RAODO_Clienti.txt: 2 clienti\n"
                         "  RAODO_Fatture.txt: 1 fattura, totale 102,00; 1 nota di credito, "
                         "totale 51,00\n"
                         "    codice IVA IES: imponibile 50,00, imposta 0,00\n"
                         "    codice IVA IFC (bollo, 2 documenti): imponibile 1,00, imposta "
                         "0,00\n"
                         "  RAODO_Deposito.txt: conto 0400601004 dare 0,00, avere 30,00\n"
                         "  RAODO_Deposito.txt: conto D00010 dare 30,00, avere 0,00\n"
                         "  RAODO_Incassi.txt: conto D00010 dare 102,00, avere 0,00\n"),
              std::string::npos)
        << testo;
    EXPECT_NE(testo.find("  Ogni file è in pareggio: dare uguale ad avere.\n"), std::string::npos);
    // Numbers 7 and 45 of one year: the 37 between them are missing.
    EXPECT_NE(testo.find("  RAODO_Fatture.txt: dal numero 7 al numero 45 (mancano i numeri 8, "
                         "9, 10, 11, 12, 13, 14, 15, 16, 17 e altri 27), dal 05/03/2024 al "
                         "08/03/2024\n"),
              std::string::npos)
        << testo;
    // The folder it sums up is sound.
    const EsitoVerifica v = VerificaCartella(cartella(), percorsoGiornale(run->configIni));
    EXPECT_TRUE(v.difetti.empty()) << testoVerifica(v, "out");
}

TEST(RegistrataDemo, TheDemoPracticesSummaryTotalsAreTheSumsOfItsFiles) {
    TempDir dir;
    demo::ParametriDemo p;
    p.movimenti = 600;
    p.seme = 3;
    p.oggi = TDateTime::fromDate(2026, 3, 11);
    const demo::DemoCreata d = demo::CreaDemo(dir.path() / "demo", p);
    ScriptedOperator op;
    TDataModule1 dm(d.configIni, op);
    const std::optional<EsportazioneScritta> scritta =
        dm.estraiEdEsporta(d.riepilogo.primoGiorno, d.riepilogo.ultimoGiorno);
    ASSERT_TRUE(scritta);
    const fs::path cartella = pathFromUtf8(dm.configurazione->CartellaEsportazione());
    confrontaConIFile(cartella, dm.configurazione->SuffissoSalvataggio(), d.configIni);
    const EsitoVerifica v = VerificaCartella(cartella, percorsoGiornale(d.configIni));
    EXPECT_TRUE(v.difetti.empty()) << testoVerifica(v, cartella.string());
    // The demo puts every data fault in: they are the summary's warnings.
    EXPECT_NE(scritta->testoRiepilogo.find("anagrafiche incomplete"), std::string::npos);
    EXPECT_NE(scritta->testoRiepilogo.find("incassi senza numero di fattura"), std::string::npos);
}

// The question comes before anything is read; "No" leaves the working tables as they were.
TEST_F(Registrata, AnExtractionOfDaysAlreadyExportedAsksFirst) {
    ASSERT_TRUE(run->dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31)));
    const Esportazione prima = leggiGiornale(percorsoGiornale(run->configIni)).esportazioni.back();
    const int fatture = run->dm->tabelle.dxMemDataFatture.RecordCount();
    const auto passi = run->op.stepCalls.size();

    run->op.queueAlreadyExported(false);
    EXPECT_FALSE(run->dm->estrai(D(2024, 3, 15), D(2024, 4, 15)));
    const auto domande = run->op.callsOf(ScriptedOperator::Kind::AlreadyExported);
    ASSERT_EQ(domande.size(), 1u);
    const std::string atteso = "Il periodo dal 15/03/2024 al 31/03/2024 del database «DB1» è già "
                               "stato esportato il " +
                               prima.data + " alle " + prima.ora + " in " +
                               run->dm->configurazione->CartellaEsportazione() + ". ";
    EXPECT_EQ(domande[0]->text,
              atteso +
                  "Il periodo dal 15/03/2024 al 31/03/2024 del database «DB2» è già stato "
                  "esportato il " +
                  prima.data + " alle " + prima.ora + " in " +
                  run->dm->configurazione->CartellaEsportazione() +
                  ". Importare di nuovo gli stessi movimenti li registrerebbe due volte. "
                  "Esportare comunque?");
    EXPECT_EQ(run->op.stepCalls.size(), passi) << "a database was read";
    EXPECT_EQ(run->dm->tabelle.dxMemDataFatture.RecordCount(), fatture);

    run->op.queueAlreadyExported(true);
    EXPECT_TRUE(run->dm->estrai(D(2024, 3, 15), D(2024, 4, 15)));
    EXPECT_EQ(run->dm->tabelle.dxMemDataFatture.RecordCount(), 0); // both invoices before the 15th
    // April alone shares no day with the export of March.
    EXPECT_TRUE(run->dm->estrai(D(2024, 4, 1), D(2024, 4, 30)));
    EXPECT_EQ(run->op.count(ScriptedOperator::Kind::AlreadyExported), 2);
}

// A record cut off by a power failure: reported once, left out, and the records before it
// still count.
TEST_F(Registrata, ATornJournalLineIsReportedOnceAndNeverFatal) {
    ASSERT_TRUE(run->dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31)));
    const fs::path giornale = percorsoGiornale(run->configIni);
    std::ofstream(giornale, std::ios::binary | std::ios::app) << "05/04/2024\t10:1";
    for (int volta = 0; volta < 2; ++volta) {
        ASSERT_TRUE(run->dm->estrai(D(2024, 3, 1), D(2024, 3, 31)));
        ASSERT_TRUE(run->dm->esporta());
    }
    int avvisi = 0;
    for (const auto* c : run->op.callsOf(ScriptedOperator::Kind::Message))
        avvisi += c->text == avvisoGiornaleInterrotto(giornale) ? 1 : 0;
    EXPECT_EQ(avvisi, 1);
    EXPECT_EQ(run->op.count(ScriptedOperator::Kind::AlreadyExported), 2);
    const LetturaGiornale l = leggiGiornale(giornale);
    EXPECT_EQ(l.esportazioni.size(), 3u);
    EXPECT_FALSE(l.rigaInterrotta);
}

// An export that fails writes nothing to the journal; a journal that cannot be written stops
// the export before any file changes.
TEST_F(Registrata, AFailedExportWritesNothingToTheJournal) {
    ASSERT_TRUE(run->dm->estrai(D(2024, 3, 1), D(2024, 3, 31)));
    fs::create_directories(cartella() / "RAODO_Incassi.txt");
    EXPECT_THROW(run->dm->esporta(), EFileError);
    const fs::path giornale = percorsoGiornale(run->configIni);
    EXPECT_FALSE(fs::exists(giornale));
    fs::remove(cartella() / "RAODO_Incassi.txt");

    ASSERT_TRUE(run->dm->esporta());
    const std::string registrato = leggiFile(giornale);
    const std::string fatture = leggiFile(cartella() / "RAODO_Fatture.txt");
    fs::rename(giornale, dir.path() / "spostato.tsv");
    fs::create_directory(giornale);
    run->dm->tabelle.dxMemDataFatture.First();
    run->dm->tabelle.dxMemDataFatture.Delete();
    try {
        run->dm->esporta();
        ADD_FAILURE() << "exported";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Giornale delle esportazioni non scrivibile: ", 0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(leggiFile(cartella() / "RAODO_Fatture.txt"), fatture);
    EXPECT_EQ(leggiFile(dir.path() / "spostato.tsv"), registrato);
}

} // namespace
} // namespace ledrix::test
