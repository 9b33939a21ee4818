// Movements with missing values: null amounts, null dates, a NUMERO that is not a number.
#include "support/EsempiTracciati.h"
#include "support/ExportFixtures.h"
#include "support/LeggiFile.h"
#include "support/PraticaScenario.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace ledrix::test {
namespace {

namespace fs = std::filesystem;

// Builds the set of line lengths a file may hold, passing each sample record through conPunti and
// measuring it with caratteri; samples of equal length collapse into one entry.
std::set<std::size_t> lunghezze(std::initializer_list<const char*> esempi) {
    std::set<std::size_t> out;
    for (const char* e : esempi)
        out.insert(caratteri(conPunti(e)));
    return out;
}

// Null amounts count as zero and null dates stay empty; every export line keeps the length
// of its record.
TEST(ValoriNulli, ImportiEDateNulliNonFermanoLEsportazione) {
    TempDir dir;
    Pratica p(dir, "a.fdb");
    p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
    // Every column listed here is set to null on each of the four movements below, so amounts,
    // dates and texts are all missing together.
    const Colonne nulli{{"IMPORTO", Value{}},    {"IMPORTO_TASSE", Value{}},
                        {"IMPORTOIVA", Value{}}, {"IMPORTORA", Value{}},
                        {"DATASCAD", Value{}},   {"DATA_DI_NASCITA", Value{}},
                        {"TIPOPAG", Value{}},    {"DESCRIZIONE", Value{}}};
    p.movimento(10, 1, "5", D(2024, 3, 5), E(0), nulli);
    p.movimento(10, 12, "6", D(2024, 3, 6), E(0), nulli);
    p.movimento(10, 0, "5", D(2024, 3, 7), E(0), nulli);
    // A receipt with an empty NUMERO must not stop the run: only an invoice rejects an empty
    // number, as the next test checks.
    p.movimento(10, 0, "", D(2024, 3, 8), E(0), nulli);
    // A treatment with a null price is included so that reading treatments with no price is
    // covered by this export too.
    p.prestazione(D(2024, 3, 5), Value{});
    p.commit();
    const fs::path out = dir.path() / "out";
    // CreaSottocartelle=0 makes the files land directly in out, which is where the checks below
    // read them.
    Estrazione e(dir, {p.nome()},
                 "[Generale]\nCartellaSalvataggio=" + out.string() + "\nCreaSottocartelle=0\n");
    e.dm->estraiEdEsporta(D(2024, 1, 1), D(2024, 12, 31));

    const TableSnapshot fatture = snapshot(e.dm->tabelle.dxMemDataFatture);
    // Only the TIPO 1 movement becomes an invoice; the two TIPO 0 movements are the payments
    // counted below and the TIPO 12 one is the deposit.
    ASSERT_EQ(fatture.size(), 1);
    EXPECT_EQ(fatture.text(0, "Totale"), "0,00");
    EXPECT_EQ(fatture.text(0, "descrizione"), "Fattura n.5 del 05/03/2024");
    const TableSnapshot pagamenti = snapshot(e.dm->tabelle.dxMemDataPagamenti);
    ASSERT_EQ(pagamenti.size(), 2);
    EXPECT_EQ(pagamenti.text(0, "datapartita"), "");
    EXPECT_EQ(pagamenti.text(0, "Totale"), "0,00");
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataDepositi).text(0, "Totale"), "0,00");
    EXPECT_EQ(snapshot(e.dm->tabelle.dxMemDataAnagr).text(0, "DATA_DI_NASCITA"), "");

    using namespace esempi;
    // Each export file is paired with the lengths its lines may have, one per kind of record it
    // can contain.
    const std::pair<const char*, std::set<std::size_t>> files[] = {
        {"RAODO_Clienti.txt", lunghezze({kClientePersona})},
        {"RAODO_Fatture.txt", lunghezze({kFatturaCliente, kFatturaBollo, kFatturaRicavo,
                                         kFatturaIva, kFatturaIvaBollo})},
        {"RAODO_Deposito.txt",
         lunghezze({kDepositoR1, kDepositoR2, kDepositoR3, kDepositoC4, kDepositoC5})},
        // Without a COIN code the payment-account line has no period: 6 characters less.
        {"RAODO_Incassi.txt",
         [] {
             auto l = lunghezze({kIncassoCliente, kIncassoConto});
             // The shorter payment-account line is allowed in addition to the full one, not
             // instead of it.
             l.insert(caratteri(conPunti(kIncassoConto)) - 6);
             return l;
         }()},
        {"RAODO_Ricavi.txt", lunghezze({kRicaviTotale, kRicaviRicavo})},
    };
    for (const auto& [nome, ammesse] : files) {
        const std::string testo = leggiFile(out / nome);
        ASSERT_FALSE(testo.empty()) << nome;
        std::size_t inizio = 0;
        // Splits on CRLF: for "ab\r\ncd\r\n" the lengths are 2 and 2, and inizio ends at 8, the
        // text size.
        for (std::size_t fine; (fine = testo.find("\r\n", inizio)) != std::string::npos;
             inizio = fine + 2)
            EXPECT_TRUE(ammesse.count(fine - inizio)) << nome << ": " << fine - inizio;
        // Equality proves the file ends with CRLF, with no unterminated text after the last line.
        EXPECT_EQ(inizio, testo.size()) << nome;
    }
}

// A NUMERO that is not a whole number ends the extraction for every kind of movement that
// reads it; an empty one only for an invoice.
TEST(ValoriNulli, NumeroNonNumericoPerOgniTipo) {
    const struct {
        int tipo;
        const char* numero;
    } casi[] = {{1, "12A"}, {1, ""}, {12, "1 2"}, {0, "x"}};
    for (const auto& c : casi) {
        TempDir dir;
        Pratica p(dir, "a.fdb");
        p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        p.movimento(10, c.tipo, c.numero, D(2024, 3, 5), E(10));
        p.commit();
        Estrazione e(dir, {p.nome()});
        try {
            e.dm->estrai(D(2024, 1, 1), D(2024, 12, 31));
            // ADD_FAILURE records the failure but lets the loop go on to check the state left by
            // the run.
            ADD_FAILURE() << "no error for TIPO " << c.tipo << " NUMERO '" << c.numero << "'";
        } catch (const EConvertError& err) {
            // AUTOID 1 and NUMERO_CARTELLA 1 are those of the only movement, the first inserted in
            // each fresh database.
            EXPECT_EQ(std::string(err.what()),
                      "Database «DB1» (" + p.nome() +
                          "), movimento CODICE_CLIENTE 10, NUMERO_CARTELLA 1, AUTOID 1, TIPO " +
                          std::to_string(c.tipo) + ": NUMERO «" + c.numero +
                          "» non è un numero intero: correggerlo nel programma della pratica");
        }
        // After the error, nothing is left to export, the invoice table's controls are enabled
        // again and the configuration database is closed.
        EXPECT_EQ(e.dm->tabelle.IBDataSetExport.RecordCount(), 0);
        EXPECT_FALSE(e.dm->tabelle.dxMemDataFatture.ControlsDisabled());
        EXPECT_FALSE(e.dm->connessioni.IBDatabaseConfig.connected());
    }
}

} // namespace
} // namespace ledrix::test
