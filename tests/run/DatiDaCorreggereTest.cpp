// Practice data that the accounting would post wrongly: refused, rounded with a warning, or
// asked about before it is left out or exported without an account (embedded engine).
#include "config/ControlloImpostazioni.h"
#include "export/ValoriCampo.h"
#include "platform/DateCodes.h"
#include "platform/Errors.h"
#include "run/ControlloFinale.h"

#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace ledrix::test {
namespace {

using Kind = ScriptedOperator::Kind;

std::vector<std::string> righe(const fs::path& p) {
    std::vector<std::string> out;
    const std::string testo = leggiFile(p);
    std::size_t inizio = 0;
    for (std::size_t fine; (fine = testo.find("\r\n", inizio)) != std::string::npos;
         inizio = fine + 2)
        out.push_back(testo.substr(inizio, fine - inizio));
    return out;
}

// The amount field of a movement line (positions 129 to 144).
std::string importo(const std::string& riga) {
    return riga.substr(128, 16);
}

const char* const kFiles[] = {"RAODO_Clienti.txt", "RAODO_Fatture.txt", "RAODO_Deposito.txt",
                              "RAODO_Incassi.txt", "RAODO_Ricavi.txt"};

class DatiDaCorreggere : public ::testing::Test {
protected:
    DatiDaCorreggere() : pratica(dir, "a.fdb") {
        pratica.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        pratica.paziente(20, "Verdi", "Luca", "VRDLCU70C10L219K");
        pratica.movimento(10, 1, "1", D(2024, 3, 4), E(100), {{"TIPOPAG", "00"}});
    }

    Estrazione& estrai(const std::string& ini = {}) {
        pratica.commit();
        run = std::make_unique<Estrazione>(
            dir, std::vector<std::string>{pratica.nome()},
            "[Generale]\nCartellaSalvataggio=" + out.string() +
                "\nCreaSottocartelle=0\nSuffissoSalvataggio=RA\n[Associazione Pagamenti]\n"
                "00=D00010\n" +
                ini);
        return *run;
    }
    const TDataModule1& dm() const { return *run->dm; }
    std::string luogo() const { return "Database «DB1» (" + pratica.nome() + ")"; }

    // Runs the extraction of March 2024 (`conEsportazione`: with the export) answering No to the
    // question about the data to correct: the run stops with `fermata` after the database's
    // name, having asked the one question `domanda` about `lacuna`.
    void noFermaLEstrazione(bool conEsportazione, Lacuna lacuna, const std::string& fermata,
                            const std::string& domanda) {
        run->op.queueDespite(false);
        try {
            if (conEsportazione)
                run->dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
            else
                run->dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
            ADD_FAILURE() << "extracted";
        } catch (const EDatiDaCorreggere& err) {
            EXPECT_EQ(std::string(err.what()),
                      "Estrazione interrotta: " + luogo() + ": " + fermata);
        }
        const auto domande = run->op.callsOf(Kind::Despite);
        ASSERT_EQ(domande.size(), 1u);
        EXPECT_EQ(domande[0]->lacuna, lacuna);
        EXPECT_EQ(domande[0]->text, luogo() + ": " + domanda);
    }

    // The question about the one movement `movimento` whose patient has no master record,
    // answered No.
    void senzaAnagraficaFerma(const std::string& movimento) {
        noFermaLEstrazione(false, Lacuna::MovimentiSenzaAnagrafica,
                           "1 movimento di pazienti senza anagrafica (" + movimento +
                               "). Creare nel programma della pratica l'anagrafica del "
                               "paziente, o correggere il CODICE_CLIENTE del movimento, e "
                               "ripetere l'estrazione.",
                           "1 movimento del periodo è di un paziente senza anagrafica (nessuna "
                           "riga di ANAGRAFICA con il suo CODICE_CLIENTE) e non può essere "
                           "esportato: " +
                               movimento + ". Continuare senza questo movimento?");
    }

    // Earlier files in the export folder, to show that a refused run leaves them whole.
    void fileEsistenti() {
        fs::create_directories(out);
        for (const char* f : kFiles)
            std::ofstream(out / f, std::ios::binary) << "precedente " << f << "\r\n";
    }
    void fileIntatti() {
        for (const char* f : kFiles)
            EXPECT_EQ(leggiFile(out / f), std::string("precedente ") + f + "\r\n") << f;
    }

    TempDir dir;
    Pratica pratica;
    fs::path out = dir.path() / "out";
    std::unique_ptr<Estrazione> run;
};

// NUMERO 20260001 would lose a digit in every 7-digit field: the export is refused naming
// the database and the movement, and the customer file, written before the invoices, stays.
TEST_F(DatiDaCorreggere, NumeroOltreLeSetteCifreNonScriveNulla) {
    pratica.movimento(10, 1, "20260001", D(2024, 3, 5), E(100));
    Estrazione& e = estrai();
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    fileEsistenti();
    try {
        e.dm->esporta();
        ADD_FAILURE() << "exported";
    } catch (const ECampoNonValido& err) {
        EXPECT_EQ(std::string(err.what()),
                  luogo() +
                      ", fattura n. 20260001 del 05/03/2024, cliente 10, cartella 1 (Rossi "
                      "Mario): campo numero (7 cifre): «20260001» ha 8 cifre. Nessun file di "
                      "esportazione è stato scritto: correggere il valore nel programma della "
                      "pratica e ripetere \"Genera\" (oppure correggerlo nella griglia), poi "
                      "esportare di nuovo.");
    }
    fileIntatti();
}

// A birth date of year 1 and a negative receipt number, each in its own file.
TEST_F(DatiDaCorreggere, DataDiNascitaEAnnoENumeroNegativo) {
    pratica.movimento(20, 0, "-5", D(2024, 3, 6), E(10), {{"DATA_DI_NASCITA", D(1, 1, 1)}});
    Estrazione& e = estrai();
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    fileEsistenti();
    try {
        e.dm->runExport();
        ADD_FAILURE() << "exported";
    } catch (const ECampoNonValido& err) {
        // The customer file comes first.
        EXPECT_EQ(err.campo(), "data di nascita");
        EXPECT_NE(std::string(err.what())
                      .find(luogo() + ", cliente 00000020 (Verdi Luca, codice 20): campo data "
                                      "di nascita (anno di 4 cifre): la data 01/01/0001 ha "
                                      "l'anno 1"),
                  std::string::npos)
            << err.what();
    }
    fileIntatti();
    // With the birth date emptied in the grid, the receipt's number is next.
    TMemTable& an = run->dm->tabelle.dxMemDataAnagr;
    for (an.First(); !an.Eof(); an.Next()) {
        an.Edit();
        an.FieldByName("DATA_DI_NASCITA").clear();
        an.Post();
    }
    try {
        e.dm->runExport();
        ADD_FAILURE() << "exported";
    } catch (const ECampoNonValido& err) {
        EXPECT_NE(std::string(err.what())
                      .find(luogo() + ", incasso del 06/03/2024 della fattura n. -5, cliente "
                                      "20, cartella 1 (Verdi Luca): campo numero (7 cifre): "
                                      "«-5» è negativo"),
                  std::string::npos)
            << err.what();
    }
    fileIntatti();
}

// CODICE_CLIENTE 123456789 would become customer RA12345678, another one.
TEST_F(DatiDaCorreggere, CodiceClienteOltreOttoCifre) {
    pratica.paziente(123456789, "Bianchi", "Anna", "BNCNNA85B41F205X");
    pratica.movimento(123456789, 1, "3", D(2024, 3, 8), E(50));
    Estrazione& e = estrai();
    try {
        e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
        ADD_FAILURE() << "extracted";
    } catch (const ECampoNonValido& err) {
        EXPECT_EQ(std::string(err.what()),
                  luogo() +
                      ", movimento CODICE_CLIENTE 123456789, NUMERO_CARTELLA 1, AUTOID 2, TIPO "
                      "1: campo codice cliente (8 cifre): «123456789» ha 9 cifre. Nessun file è "
                      "stato scritto: correggere il valore nel programma della pratica e "
                      "ripetere l'estrazione.");
    }
}

// Amounts with a third decimal: every part to the cent, the total their sum, so that the
// debit equals the credits; the open item closes on a payment of the document's cents; the
// operator reads which movements were rounded.
TEST_F(DatiDaCorreggere, ImportiAlCentesimoERigheCheQuadrano) {
    pratica.movimento(20, 1, "2", D(2024, 3, 5), Currency::fromRaw(7520010),
                      {{"IMPORTO_TASSE", Currency::fromRaw(20090)}});
    pratica.movimento(20, 0, "2", D(2024, 3, 9), C(75401));
    pratica.movimento(20, 12, "4", D(2024, 3, 6), Currency::fromRaw(100050),
                      {{"IMPORTO_TASSE", Currency::fromRaw(20040)}});
    Estrazione& e = estrai("[Ledrix]\nRicavisuFatture=1\n");
    e.dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));

    const std::vector<std::string> fatture = righe(out / "RAODO_Fatture.txt");
    // Invoice 1 (3 lines), then invoice 2: customer, stamp duty, revenue, two VAT lines.
    ASSERT_EQ(fatture.size(), 8u);
    EXPECT_EQ(importo(fatture[3]), "000000000075401D");
    EXPECT_EQ(importo(fatture[4]), "000000000000201A");
    EXPECT_EQ(importo(fatture[5]), "000000000075200A");
    EXPECT_EQ(fatture[6].substr(15, 16), "000000000075200+");
    EXPECT_EQ(fatture[7].substr(15, 16), "000000000000201+");
    const std::vector<std::string> depositi = righe(out / "RAODO_Deposito.txt");
    ASSERT_EQ(depositi.size(), 5u);
    EXPECT_EQ(importo(depositi[0]), "000000000001201D");
    EXPECT_EQ(importo(depositi[1]), "000000000000200A");
    EXPECT_EQ(importo(depositi[2]), "000000000001001A");
    // Invoice 2 is paid in full to the cent: only invoice 1 stays open.
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataFtPartAperte).column("numero"),
              std::vector<std::string>{"1"});

    const auto avvisi = e.op.callsOf(Kind::Warning);
    ASSERT_EQ(avvisi.size(), 1u);
    EXPECT_EQ(avvisi[0]->text,
              luogo() + ": 2 movimenti hanno importi con più di due decimali, arrotondati al "
                        "centesimo perché le righe di ogni documento quadrino: fattura n. 2 del "
                        "05/03/2024 (paziente 20, cartella 1, Verdi Luca): IMPORTO da 752,001 a "
                        "752,00, IMPORTO_TASSE da 2,009 a 2,01; totale 754,01; deposito n. 4 "
                        "del 06/03/2024 (paziente 20, cartella 1, Verdi Luca): IMPORTO da "
                        "10,005 a 10,01, IMPORTO_TASSE da 2,004 a 2,00; totale 12,01.");
}

// Rounding to the cent, one document at a time: halves away from zero below zero too; the
// total is the sum of the rounded parts, so the customer line equals the others; a payment
// with a third decimal closes the invoice of its cents.
TEST(AlCentesimo, ParteTotaleEPagamento) {
    const struct {
        const char* caso;
        std::function<void(Pratica&)> movimenti;
        std::vector<std::string> fatture; // amounts of the invoice file's first lines
        std::vector<std::string> aperte;  // balances of the open items
    } casi[] = {
        {"credit note of -10,005",
         [](Pratica& p) { p.movimento(20, 1, "1", D(2024, 3, 5), Currency::fromRaw(-100050)); },
         {"000000000001001A", "000000000001001D"},
         {"-10,01"}},
        {"1,005 and stamp duty 1,005",
         [](Pratica& p) {
             p.movimento(20, 1, "1", D(2024, 3, 5), Currency::fromRaw(10050),
                         {{"IMPORTO_TASSE", Currency::fromRaw(10050)}});
         },
         {"000000000000202D", "000000000000101A", "000000000000101A"},
         {"2,02"}},
        {"754,01 paid with 754,006",
         [](Pratica& p) {
             p.movimento(20, 1, "1", D(2024, 3, 5), C(75401));
             p.movimento(20, 0, "1", D(2024, 3, 9), Currency::fromRaw(7540060));
         },
         {"000000000075401D", "000000000075401A"},
         {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        TempDir dir;
        Pratica p(dir, "a.fdb");
        p.paziente(20, "Verdi", "Luca", "VRDLCU70C10L219K");
        c.movimenti(p);
        p.commit();
        const fs::path out = dir.path() / "out";
        Estrazione e(dir, {p.nome()},
                     "[Generale]\nCartellaSalvataggio=" + out.string() +
                         "\nCreaSottocartelle=0\nSuffissoSalvataggio=RA\n[Associazione "
                         "Pagamenti]\n00=D00010\n");
        e.dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
        const std::vector<std::string> fatture = righe(out / "RAODO_Fatture.txt");
        ASSERT_GE(fatture.size(), c.fatture.size());
        for (std::size_t i = 0; i < c.fatture.size(); ++i)
            EXPECT_EQ(importo(fatture[i]), c.fatture[i]) << "line " << i + 1;
        EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataFtPartAperte).column("Saldo"), c.aperte);
    }
}

// The invoice of a patient whose master record is gone: the join of the movements would drop
// it without a word. Asked with the movement named; No stops, Yes goes on without it.
TEST_F(DatiDaCorreggere, MovimentoSenzaAnagraficaChiestoPrima) {
    pratica.movimento(99, 1, "5", D(2024, 3, 5), E(70), {{"COGNOME", "Gialli"}, {"NOME", "Carla"}});
    Estrazione& e = estrai();
    senzaAnagraficaFerma("fattura n. 5 del 05/03/2024 (paziente 99, cartella 1, Gialli Carla)");
    if (HasFatalFailure())
        return;
    EXPECT_EQ(e.dm->tabelle.dxMemDataFatture.RecordCount(), 0) << "nothing read after No";

    e.op.queueDespite(true);
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataFatture).column("numero"),
              std::vector<std::string>{"1"});
}

// The last day of the period counts whole: a movement at 10:30 of it, whose patient has no
// master record, is asked about like any other.
TEST_F(DatiDaCorreggere, MovimentoSenzaAnagraficaDellUltimoGiornoChiesto) {
    pratica.movimento(99, 1, "6", TDateTime(D(2024, 3, 31).value() + 0.4375), E(70),
                      {{"COGNOME", "Gialli"}, {"NOME", "Carla"}});
    estrai();
    senzaAnagraficaFerma("fattura n. 6 del 31/03/2024 (paziente 99, cartella 1, Gialli Carla)");
}

// A receipt of invoice 77, which exists nowhere, would close an open item the accounting does
// not have. Receipts whose invoice the lookup misses but which exists are not asked about:
// in another patient file, or of a patient without fiscal code (no customer code to look
// it up by, the patient's own code finds it).
TEST_F(DatiDaCorreggere, IncassoDiFatturaInesistenteChiesto) {
    pratica.movimento(10, 0, "77", D(2024, 3, 6), E(30), {{"TIPOPAG", "00"}});
    pratica.movimento(20, 1, "200", D(2023, 12, 20), E(80),
                      {{"NUMERO_CARTELLA", std::int64_t{2}}, {"TIPOPAG", "00"}});
    pratica.movimento(20, 0, "200", D(2024, 3, 7), E(80), {{"TIPOPAG", "00"}});
    pratica.paziente(30, "Neri", "Paolo", std::string());
    pratica.movimento(30, 1, "5", D(2024, 3, 5), E(60), {{"TIPOPAG", "00"}});
    pratica.movimento(30, 0, "5", D(2024, 3, 8), E(60), {{"TIPOPAG", "00"}});
    Estrazione& e = estrai();
    noFermaLEstrazione(false, Lacuna::IncassiSenzaFattura,
                       "1 incasso di una fattura che non esiste (incasso del 06/03/2024 della "
                       "fattura n. 77 (paziente 10, cartella 1, Rossi Mario)). Correggere nel "
                       "programma della pratica il numero di fattura dell'incasso, o registrare "
                       "la fattura, e ripetere l'estrazione.",
                       "1 incasso si riferisce a fatture che non esistono nell'archivio: "
                       "incasso del 06/03/2024 della fattura n. 77 (paziente 10, cartella 1, "
                       "Rossi Mario). Esportato così, chiuderebbe una partita che la "
                       "contabilità non ha. Continuare comunque?");
    if (HasFatalFailure())
        return;

    e.op.queueDespite(true);
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(e.dm->tabelle.dxMemDataPagamenti.RecordCount(), 3);
}

// Payment type 99 has no account: a receipt and a deposit would go out with a blank account.
TEST_F(DatiDaCorreggere, TipoPagamentoSenzaContoChiesto) {
    pratica.movimento(10, 0, "1", D(2024, 3, 6), E(100), {{"TIPOPAG", "99"}});
    pratica.movimento(20, 12, "3", D(2024, 3, 7), E(40), {{"TIPOPAG", "99"}});
    Estrazione& e = estrai();
    noFermaLEstrazione(true, Lacuna::PagamentiSenzaConto,
                       "il tipo di pagamento «99» non ha un conto in [Associazione Pagamenti] "
                       "(2 movimenti). Associare ogni tipo al suo conto in \"Configura\" "
                       "(Associazione Pagamenti) o in config.ini, e ripetere l'estrazione.",
                       "il tipo di pagamento «99» non ha un conto in [Associazione "
                       "Pagamenti]: incasso del 06/03/2024 della fattura n. 1 (paziente 10, "
                       "cartella 1, Rossi Mario); deposito n. 3 del 07/03/2024 (paziente 20, "
                       "cartella 1, Verdi Luca). Esportati così, avrebbero il conto del "
                       "pagamento vuoto. Continuare comunque?");
    EXPECT_FALSE(fs::exists(out)) << "nothing written";
    if (HasFatalFailure())
        return;

    // Told to go on, the operator has heard it: the blank account is written as before.
    e.op.queueDespite(true);
    e.dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
    const std::vector<std::string> incassi = righe(out / "RAODO_Incassi.txt");
    ASSERT_EQ(incassi.size(), 2u);
    EXPECT_EQ(incassi[1].substr(13, 10), std::string(10, ' '));
}

// Two patients with an empty and a blank fiscal code: neither is linked to the other's
// customer, both are listed as conflicts.
TEST_F(DatiDaCorreggere, CodiciFiscaliVuotiNonSiCorrispondono) {
    pratica.paziente(30, "Neri", "Paolo", std::string());
    pratica.paziente(40, "Bianchi", "Anna", std::string("   "));
    pratica.movimento(30, 1, "3", D(2024, 3, 5), E(60));
    pratica.movimento(40, 1, "4", D(2024, 3, 6), E(70));
    Estrazione& e = estrai();
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    const auto conflitti = e.op.callsOf(Kind::Conflict);
    ASSERT_EQ(conflitti.size(), 1u);
    EXPECT_EQ(conflitti[0]->table.column("CODICE_CLIENTE"), (std::vector<std::string>{"30", "40"}));
    EXPECT_EQ(conflitti[0]->table.column("CODCLI"), (std::vector<std::string>{"0", "0"}));
    const TableSnapshot ft = snapshot(e.dm->tabelle.dxMemDataFatture);
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "4"), "codcli"), "00000000");

    // "Risolvi Conflitti" links each to its own patient, as for any missing code.
    e.op.queueConflict({.ok = true, .edit = {}, .resolve = std::make_pair(false, std::string())});
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    const TableSnapshot risolte = snapshot(e.dm->tabelle.dxMemDataFatture);
    EXPECT_EQ(risolte.text(rigaCon(risolte, "numero", "3"), "codcli"), "00000030");
    EXPECT_EQ(risolte.text(rigaCon(risolte, "numero", "4"), "codcli"), "00000040");
}

// Patient 1 of two practices is the same person (same fiscal code): one customer. Without
// codes, the names tell: two names are two people, and the run stops.
TEST(DuePratiche, StessaPersonaUnClienteNomiDiversiRifiutati) {
    TempDir dir;
    Pratica a(dir, "a.fdb"), b(dir, "b.fdb");
    a.paziente(1, "Rossi", "Mario", "RSSMRA80A01H501U");
    a.movimento(1, 1, "1", D(2024, 3, 5), E(100));
    b.paziente(1, "ROSSI", "MARIO", "RSSMRA80A01H501U");
    b.movimento(1, 1, "1", D(2024, 3, 6), E(50));
    b.paziente(2, "Neri", "Paolo", Value{});
    b.movimento(2, 1, "2", D(2024, 3, 7), E(40));
    a.paziente(2, "Neri", "Paolo", Value{});
    a.movimento(2, 1, "2", D(2024, 3, 8), E(30));
    a.commit();
    b.commit();
    {
        Estrazione e(dir, {a.nome(), b.nome()});
        // Codes completed from the names in both practices.
        for (int i = 0; i < 2; ++i)
            e.op.queueConflict(
                {.ok = true, .edit = {}, .resolve = std::make_pair(false, std::string())});
        e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
        EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataAnagr).column("codcli"),
                  (std::vector<std::string>{"00000001", "00000002"}));
        EXPECT_EQ(e.dm->tabelle.dxMemDataFatture.RecordCount(), 4);
    }
    // Patient 2 of the second practice is another person without a code.
    Pratica c(dir, "c.fdb");
    c.paziente(2, "Verdi", "Luca", Value{});
    c.movimento(2, 1, "9", D(2024, 3, 9), E(20));
    c.commit();
    Estrazione e(dir, {a.nome(), c.nome()});
    for (int i = 0; i < 2; ++i)
        e.op.queueConflict(
            {.ok = true, .edit = {}, .resolve = std::make_pair(false, std::string())});
    try {
        e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
        ADD_FAILURE() << "extracted";
    } catch (const EDatiDaCorreggere& err) {
        EXPECT_NE(std::string(err.what())
                      .find("Il codice cliente RA00000002 indicherebbe due persone diverse: "
                            "Neri Paolo (senza codice fiscale) del Database «DB1» (" +
                            a.nome() +
                            ") e Verdi Luca (senza codice fiscale) del Database «DB2» (" +
                            c.nome() + ")"),
                  std::string::npos)
            << err.what();
    }
}

// Movements whose fiscal code matches no master record go to customer 00000000 once the
// operator agrees: its line carries a name that says what it is and nobody's address or
// codes, and the summary lists the movements.
TEST_F(DatiDaCorreggere, ClienteNonIdentificatoSenzaDatiDiNessuno) {
    pratica.movimento(20, 1, "2", D(2024, 3, 5), E(60), {{"CF", "XXXXXX00X00X000X"}});
    Estrazione& e = estrai();
    const std::optional<EsportazioneScritta> scritta =
        e.dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
    ASSERT_TRUE(scritta);

    const std::vector<std::string> clienti = righe(out / "RAODO_Clienti.txt");
    ASSERT_EQ(clienti.size(), 2u);
    const std::string& ignoto = clienti[0];
    EXPECT_EQ(ignoto.substr(0, 10), "RA00000000");
    EXPECT_EQ(ignoto.substr(10, 70), "CLIENTE NON IDENTIFICATO/" + std::string(45, ' '));
    // After the name only the account (Mastro) and the "not a company" flag.
    std::string resto = ignoto.substr(80);
    std::erase(resto, ' ');
    EXPECT_EQ(resto, "1129N");
    EXPECT_EQ(clienti[1].substr(0, 16), "RA00000010Rossi/");
    EXPECT_NE(scritta->testoRiepilogo.find(luogo() +
                                           ": 1 movimento attribuito al cliente 00000000 "
                                           "(cliente non identificato): fattura n. 2 del "
                                           "05/03/2024 (paziente 20, cartella 1, Verdi Luca)"),
              std::string::npos)
        << scritta->testoRiepilogo;
}

// The invoice file has no line for VAT or a withholding: such an invoice would go out of
// balance, so the export refuses it naming the row and the field, and writes nothing.
TEST_F(DatiDaCorreggere, IvaERitenutaRifiutate) {
    const struct {
        const char* campo;
        Currency valore;
        const char* motivo;
    } casi[] = {
        {"IMPORTOIVA", E(22), "il documento ha l'IVA di 22,00 (IMPORTOIVA)"},
        {"IMPORTORA", E(-20), "il documento ha la ritenuta d'acconto di -20,00 (IMPORTORA)"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.campo);
        TempDir altra;
        Pratica p(altra, "b.fdb");
        p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        p.movimento(10, 1, "7", D(2024, 3, 4), E(100), {{c.campo, c.valore}});
        p.commit();
        const fs::path cartella = altra.path() / "out";
        Estrazione e(altra, {p.nome()},
                     "[Generale]\nCartellaSalvataggio=" + cartella.string() +
                         "\nCreaSottocartelle=0\n");
        try {
            e.dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
            ADD_FAILURE() << "exported";
        } catch (const ERigaDaCorreggere& err) {
            EXPECT_EQ(std::string(err.what()),
                      "Esportazione fermata, scheda «Fatture», riga 1: Database «DB1» (" +
                          p.nome() +
                          "), fattura n. 7 del 04/03/2024, cliente 10, cartella 1 (Rossi Mario): " +
                          c.motivo +
                          ", che il tracciato di ODO_Fatture.txt non sa registrare: esportato, "
                          "non sarebbe in pareggio. Nessun file è stato scritto. Registrare il "
                          "documento nel programma della pratica senza quell'importo, oppure "
                          "registrarlo direttamente in contabilità, e ripetere l'esportazione.");
        }
        EXPECT_FALSE(fs::exists(cartella / "RAODO_Fatture.txt"));
    }
}

// A paying body whose code is a patient's would put both on one customer: refused naming
// the patient and the config.ini line; the earlier files stay.
TEST_F(DatiDaCorreggere, EnteConIlCodiceDiUnPaziente) {
    pratica.movimento(20, 1, "2", D(2024, 3, 5), E(60), {{"PIVA", "01234567890"}});
    fileEsistenti();
    Estrazione& e = estrai("[Associazione Enti]\n01234567890=10\n");
    try {
        e.dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
        ADD_FAILURE() << "exported";
    } catch (const ERigaDaCorreggere& err) {
        EXPECT_EQ(err.tabella(), "dxMemDataAnagr");
        const std::string testo = err.what();
        EXPECT_NE(testo.find("scheda «Anagrafica», riga "), std::string::npos) << testo;
        EXPECT_NE(testo.find("cliente 00000010 (Rossi Mario, codice 10): il codice cliente "
                             "RA00000010 indicherebbe sia questo paziente sia l'ente pagatore "
                             "della riga «01234567890=10» di [Associazione Enti] in config.ini"),
                  std::string::npos)
            << testo;
        EXPECT_NE(testo.find("Nessun file è stato scritto."), std::string::npos) << testo;
    }
    fileIntatti();
}

// The tables as they stand when "Esporta" runs: a total edited away from its parts, or a
// customer code that the customer file does not hold, stops the export at that row.
TEST_F(DatiDaCorreggere, ControlloFinaleSuiValoriCorretti) {
    pratica.movimento(20, 1, "2", D(2024, 3, 5), E(750), {{"IMPORTO_TASSE", E(2)}});
    Estrazione& e = estrai();
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    fileEsistenti();
    TMemTable& ft = e.dm->tabelle.dxMemDataFatture;
    const int riga = rigaCon(snapshot(ft), "numero", "2");
    const struct {
        const char* campo;
        Value valore;
        const char* problema;
    } casi[] = {
        {"Importo", Value{E(800)},
         "il Totale 752,00 non è la somma di Importo 800,00 e Bollo 2,00 (802,00): il documento "
         "sarebbe esportato fuori pareggio"},
        {"codcli", Value{std::string("00000099")},
         "il cliente RA00000099 non è nella scheda «Anagrafica», quindi il file dei clienti non "
         "lo scriverebbe"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.campo);
        const Value prima = ft.valueAt(riga, ft.fieldIndex(c.campo));
        ft.setValueAt(riga, ft.fieldIndex(c.campo), c.valore);
        try {
            e.dm->esporta();
            ADD_FAILURE() << "exported";
        } catch (const ERigaDaCorreggere& err) {
            EXPECT_EQ(err.tabella(), "dxMemDataFatture");
            EXPECT_EQ(err.riga(), riga);
            EXPECT_EQ(ft.RecNo(), riga) << "the refused row is current";
            EXPECT_NE(std::string(err.what())
                          .find("Esportazione fermata, scheda «Fatture», riga " +
                                std::to_string(riga + 1) + ": " + luogo() +
                                ", fattura n. 2 del 05/03/2024, cliente 20, cartella 1 (Verdi "
                                "Luca): " +
                                c.problema + ". Nessun file è stato scritto."),
                      std::string::npos)
                << err.what();
        }
        fileIntatti();
        ft.setValueAt(riga, ft.fieldIndex(c.campo), prima);
    }
    e.dm->esporta();
    EXPECT_EQ(righe(out / "RAODO_Fatture.txt").size(), 3u + 5u);
}

// Two documents with one number in one financial year: asked (No stops at the second, Yes
// goes on and the summary says it); numbers missing inside the year's range are a warning.
TEST_F(DatiDaCorreggere, NumeriDoppiChiestiENumeriMancantiDetti) {
    pratica.movimento(20, 1, "1", D(2024, 3, 6), E(60));
    pratica.movimento(20, 1, "4", D(2024, 3, 7), E(30));
    Estrazione& e = estrai();
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    fileEsistenti();
    e.op.queueDespite(false);
    try {
        e.dm->esporta();
        ADD_FAILURE() << "exported";
    } catch (const ERigaDaCorreggere& err) {
        EXPECT_EQ(err.riga(), 1);
        EXPECT_NE(std::string(err.what())
                      .find("il numero 1 dell'esercizio 2024 è già di un altro documento "
                            "dell'esportazione (1 numero doppio)"),
                  std::string::npos)
            << err.what();
    }
    fileIntatti();
    const auto domande = e.op.callsOf(Kind::Despite);
    ASSERT_EQ(domande.size(), 1u);
    EXPECT_EQ(domande[0]->lacuna, Lacuna::NumeriDoppi);
    EXPECT_EQ(domande[0]->text,
              "1 documento ha lo stesso numero di un altro dello stesso esercizio: scheda "
              "«Fatture», riga 1: " +
                  luogo() +
                  ", fattura n. 1 del 04/03/2024, cliente 10, cartella 1 (Rossi Mario) e "
                  "scheda «Fatture», riga 2: " +
                  luogo() +
                  ", fattura n. 1 del 06/03/2024, cliente 20, cartella 1 (Verdi Luca). La "
                  "contabilità riconosce le partite da esercizio e numero: gli incassi di un "
                  "documento chiuderebbero l'altro. Continuare comunque?");
    const std::string mancanti = "fatture e note di credito del 2024: tra il numero 1 e il "
                                 "numero 4 mancano i numeri 2, 3. Verificare nel programma della "
                                 "pratica che nessun documento manchi all'esportazione.";
    const auto avvisi = e.op.callsOf(Kind::Warning);
    ASSERT_EQ(avvisi.size(), 1u);
    EXPECT_EQ(avvisi[0]->text, "Nelle " + mancanti);

    e.op.queueDespite(true);
    const std::optional<EsportazioneScritta> scritta = e.dm->esporta();
    ASSERT_TRUE(scritta);
    const std::string& riepilogo = scritta->testoRiepilogo;
    EXPECT_NE(riepilogo.find(mancanti), std::string::npos) << riepilogo;
    EXPECT_NE(riepilogo.find("1 documento esportato con il numero di un altro dello stesso "
                             "esercizio: "),
              std::string::npos)
        << riepilogo;
}

// A fiscal code on two master records: the second patient's invoice would go to the first's
// customer. A parent's code on a child's movement is not asked about.
TEST_F(DatiDaCorreggere, CodiceFiscaleSuDueAnagraficheChiesto) {
    pratica.paziente(30, "Rossi", "Marco", "RSSMRA80A01H501U");
    pratica.paziente(40, "Verdi", "Carlo", "VRDCRL10A01H501X");
    pratica.movimento(30, 1, "2", D(2024, 3, 5), E(60));
    pratica.movimento(40, 1, "3", D(2024, 3, 6), E(40), {{"CF", "VRDLCU70C10L219K"}});
    estrai();
    noFermaLEstrazione(
        false, Lacuna::CodiciFiscaliDoppi,
        "il codice fiscale RSSMRA80A01H501U è sia di Rossi Mario (paziente 10) sia di Rossi "
        "Marco (paziente 30), e il suo movimento, fattura n. 2 del 05/03/2024 (paziente 30, "
        "cartella 1, Rossi Marco), sarebbe attribuito al cliente di "
        "Rossi Mario (paziente 10). Nessun file è stato scritto. Un codice fiscale sta su due "
        "anagrafiche: correggere nel programma della pratica il codice fiscale dell'anagrafica "
        "sbagliata e ripetere l'estrazione.",
        "il codice fiscale RSSMRA80A01H501U è sia di Rossi Mario (paziente 10) sia di Rossi "
        "Marco (paziente 30), e il suo movimento, fattura n. 2 del 05/03/2024 (paziente 30, "
        "cartella 1, Rossi Marco), sarebbe attribuito al cliente di "
        "Rossi Mario (paziente 10). Continuare comunque?");
}

// One database under two names that config.ini cannot tell apart (an alias of the server,
// another name of this machine): the engine names the same file, and nothing is read twice.
TEST_F(DatiDaCorreggere, StessoFileApertoDueVolteRifiutato) {
    pratica.commit();
    Estrazione e(dir, {pratica.nome(), pratica.nome()});
    try {
        e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
        ADD_FAILURE() << "read twice";
    } catch (const EImpostazioneNonValida& err) {
        const std::string testo = err.what();
        EXPECT_NE(testo.find("le righe \"DB1\" (" + pratica.nome() + ") e \"DB2\" (" +
                             pratica.nome() + ") di [File] indicano lo stesso database"),
                  std::string::npos)
            << testo;
        EXPECT_NE(testo.find("Togliere una delle due righe da config.ini."), std::string::npos)
            << testo;
    }
}

// The day's folder holds the first export of the day; another period the same day goes into
// a folder of its own instead of replacing it, the same period again into the same folder.
TEST_F(DatiDaCorreggere, AltroPeriodoNellaCartellaDelGiornoNonSostituito) {
    pratica.movimento(20, 1, "2", D(2024, 2, 5), E(60));
    pratica.commit();
    Estrazione e(dir, {pratica.nome()},
                 "[Generale]\nCartellaSalvataggio=" + out.string() +
                     "\nSuffissoSalvataggio=RA\n[Associazione Pagamenti]\n00=D00010\n");
    const std::string oggi = DataGGMMAA(TDateTime::today());
    e.dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
    const fs::path giorno = out / oggi;
    const std::string marzo = leggiFile(giorno / "RAODO_Fatture.txt");
    EXPECT_EQ(righe(giorno / "RAODO_Fatture.txt").size(), 3u);

    e.dm->estraiEdEsporta(D(2024, 2, 1), D(2024, 2, 29));
    const fs::path secondo = out / (oggi + "-2");
    EXPECT_EQ(leggiFile(giorno / "RAODO_Fatture.txt"), marzo) << "the first set stays";
    EXPECT_NE(leggiFile(secondo / "RAODO_Fatture.txt"), marzo);
    const std::string sep = TConfigurazione::separatore();
    EXPECT_EQ(e.dm->configurazione->CartellaEsportazione(), secondo.string() + sep);
    const auto avvisi = e.op.callsOf(Kind::Warning);
    ASSERT_FALSE(avvisi.empty());
    EXPECT_EQ(avvisi.back()->text, "La cartella " + giorno.string() + sep +
                                       " contiene già l'esportazione di un altro periodo: i file "
                                       "del periodo dal 01/02/2024 al 29/02/2024 vanno in " +
                                       secondo.string() + sep +
                                       ", e quelli già esportati restano dove sono.");

    // March again: its own folder, after the question about days already exported.
    e.dm->estraiEdEsporta(D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(e.dm->configurazione->CartellaEsportazione(), giorno.string() + sep);
    EXPECT_FALSE(fs::exists(out / (oggi + "-3")));
}

// An invoice stored "0042" and its receipt "42" are one document, as the files write them.
TEST_F(DatiDaCorreggere, IncassoDiFatturaConZeriIniziali) {
    pratica.movimento(20, 1, "0042", D(2024, 3, 5), E(60), {{"TIPOPAG", "00"}});
    pratica.movimento(20, 0, "42", D(2024, 3, 6), E(60), {{"TIPOPAG", "00"}});
    Estrazione& e = estrai();
    e.op.defaultDespite = false;
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(e.op.count(Kind::Despite), 0);
    const TableSnapshot pag = snapshot(e.dm->tabelle.dxMemDataPagamenti);
    ASSERT_EQ(pag.size(), 1);
    EXPECT_EQ(pag.text(0, "partita"), "20240000042");
}

// A range across the year end: documents of the earlier year are registered in the later
// one, which the operator hears before the export.
TEST_F(DatiDaCorreggere, PeriodoACavalloDellAnnoAvvisato) {
    pratica.movimento(20, 1, "9", D(2023, 12, 28), E(60));
    Estrazione& e = estrai();
    e.dm->estraiEdEsporta(D(2023, 12, 1), D(2024, 3, 31));
    const auto avvisi = e.op.callsOf(Kind::Warning);
    ASSERT_FALSE(avvisi.empty());
    EXPECT_EQ(avvisi.back()->text,
              "Il periodo dal 01/12/2023 al 31/03/2024 comprende la fine dell'anno: 1 movimento "
              "del 2023 sarà registrato dalla contabilità nell'esercizio 2024, l'esercizio dei "
              "file di esportazione. Conviene esportare ogni anno per conto proprio (un periodo "
              "che finisce il 31/12, poi uno che comincia l'1/1).");
}

} // namespace
} // namespace ledrix::test
