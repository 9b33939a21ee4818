// Practice data that the accounting would post wrongly: refused, rounded with a warning, or
// asked about before it is left out or exported without an account (embedded engine).
#include "export/ValoriCampo.h"
#include "platform/Errors.h"

#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

    // Runs the extraction of March 2024 (`esporta`: with the export) answering No to the
    // question about the data to correct: the run stops with `fermata` after the database's
    // name, having asked the one question `domanda` about `lacuna`.
    void noFermaLEstrazione(int esporta, Lacuna lacuna, const std::string& fermata,
                            const std::string& domanda) {
        run->op.queueDespite(false);
        try {
            run->dm->EstraiDati(esporta, D(2024, 3, 1), D(2024, 3, 31));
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
        noFermaLEstrazione(1, Lacuna::MovimentiSenzaAnagrafica,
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
    e.dm->EstraiDati(1, D(2024, 3, 1), D(2024, 3, 31));
    fileEsistenti();
    try {
        e.dm->EstraiDati(2, D(2024, 3, 1), D(2024, 3, 31));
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
    e.dm->EstraiDati(1, D(2024, 3, 1), D(2024, 3, 31));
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
    TMemTable& an = run->dm->dxMemDataAnagr;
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
        e.dm->EstraiDati(1, D(2024, 3, 1), D(2024, 3, 31));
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
    e.dm->EstraiDati(0, D(2024, 3, 1), D(2024, 3, 31));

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
    EXPECT_EQ(snapshot(e.dm->dxMemDataFtPartAperte).column("numero"),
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
        e.dm->EstraiDati(0, D(2024, 3, 1), D(2024, 3, 31));
        const std::vector<std::string> fatture = righe(out / "RAODO_Fatture.txt");
        ASSERT_GE(fatture.size(), c.fatture.size());
        for (std::size_t i = 0; i < c.fatture.size(); ++i)
            EXPECT_EQ(importo(fatture[i]), c.fatture[i]) << "line " << i + 1;
        EXPECT_EQ(snapshot(e.dm->dxMemDataFtPartAperte).column("Saldo"), c.aperte);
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
    EXPECT_EQ(e.dm->dxMemDataFatture.RecordCount(), 0) << "nothing read after No";

    e.op.queueDespite(true);
    e.dm->EstraiDati(1, D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(snapshot(e.dm->dxMemDataFatture).column("numero"), std::vector<std::string>{"1"});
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
    noFermaLEstrazione(1, Lacuna::IncassiSenzaFattura,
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
    e.dm->EstraiDati(1, D(2024, 3, 1), D(2024, 3, 31));
    EXPECT_EQ(e.dm->dxMemDataPagamenti.RecordCount(), 3);
}

// Payment type 99 has no account: a receipt and a deposit would go out with a blank account.
TEST_F(DatiDaCorreggere, TipoPagamentoSenzaContoChiesto) {
    pratica.movimento(10, 0, "1", D(2024, 3, 6), E(100), {{"TIPOPAG", "99"}});
    pratica.movimento(20, 12, "3", D(2024, 3, 7), E(40), {{"TIPOPAG", "99"}});
    Estrazione& e = estrai();
    noFermaLEstrazione(0, Lacuna::PagamentiSenzaConto,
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
    e.dm->EstraiDati(0, D(2024, 3, 1), D(2024, 3, 31));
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
    e.dm->EstraiDati(1, D(2024, 3, 1), D(2024, 3, 31));
    const auto conflitti = e.op.callsOf(Kind::Conflict);
    ASSERT_EQ(conflitti.size(), 1u);
    EXPECT_EQ(conflitti[0]->table.column("CODICE_CLIENTE"), (std::vector<std::string>{"30", "40"}));
    EXPECT_EQ(conflitti[0]->table.column("CODCLI"), (std::vector<std::string>{"0", "0"}));
    const TableSnapshot ft = snapshot(e.dm->dxMemDataFatture);
    EXPECT_EQ(ft.text(rigaCon(ft, "numero", "4"), "codcli"), "00000000");

    // "Risolvi Conflitti" links each to its own patient, as for any missing code.
    e.op.queueConflict({.ok = true, .edit = {}, .resolve = std::make_pair(false, std::string())});
    e.dm->EstraiDati(1, D(2024, 3, 1), D(2024, 3, 31));
    const TableSnapshot risolte = snapshot(e.dm->dxMemDataFatture);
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
        e.dm->EstraiDati(1, D(2024, 3, 1), D(2024, 3, 31));
        EXPECT_EQ(snapshot(e.dm->dxMemDataAnagr).column("codcli"),
                  (std::vector<std::string>{"00000001", "00000002"}));
        EXPECT_EQ(e.dm->dxMemDataFatture.RecordCount(), 4);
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
        e.dm->EstraiDati(1, D(2024, 3, 1), D(2024, 3, 31));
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

} // namespace
} // namespace ledrix::test
