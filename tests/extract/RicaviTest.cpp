// Daily revenue: invoices or treatments, credit notes set against the day.
#include "support/PraticaScenario.h"

#include <gtest/gtest.h>

#include <functional>

namespace ledrix::test {
namespace {

class Ricavi : public ::testing::Test {
protected:
    // riempi runs after patient 10 is inserted and before the commit, so the caller's movements
    // can refer to code 10 and are saved with it.
    std::string pratica(std::string_view file, const std::function<void(Pratica&)>& riempi) {
        Pratica p(dir, file);
        p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        riempi(p);
        p.commit();
        return p.nome();
    }
    TempDir dir;
};

// With RicavisuFatture=1, revenue comes from invoices: 5 March totals 100 + 50 − 30 = 120.
TEST_F(Ricavi, DalleFattureConNoteDiCredito) {
    const std::string a = pratica("a.fdb", [](Pratica& p) {
        p.movimento(10, 1, "1", D(2024, 3, 5), E(100));
        p.movimento(10, 1, "2", D(2024, 3, 5), E(50));
        p.movimento(10, 1, "3", D(2024, 3, 5), E(-30));
        p.movimento(10, 1, "4", D(2024, 3, 9), E(-20)); // a day with only a credit note
        p.movimento(10, 0, "1", D(2024, 3, 6), E(100)); // receipts are no revenue
        p.prestazione(D(2024, 3, 7), E(999));           // treatments are not read
    });
    Estrazione e(dir, {a}, "[Ledrix]\nRicavisuFatture=1\n");
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    const TableSnapshot r = snapshot(e.dm->tabelle.dxMemDataRicavi);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r.text(0, "Data"), "05/03/2024");
    EXPECT_EQ(r.text(0, "TotImponibile"), "120,00");
    EXPECT_EQ(r.text(0, "TotIncassi"), "120,00");
    // The day number of 5 March 2024 is 31 + 29 + 5 = 65, since 2024 is a leap year.
    EXPECT_EQ(r.text(0, "numGiorno"), "65");
    EXPECT_EQ(r.text(0, "Descrizione"), "Ricavo Giornaliero");
    EXPECT_EQ(r.text(0, "Esercizio"), "2024");
    EXPECT_EQ(r.text(1, "Data"), "09/03/2024");
    // A day with only a credit note still gets its own row, with a negative total.
    EXPECT_EQ(r.text(1, "TotImponibile"), "-20,00");
}

// Without the setting, revenue comes from treatments, yet credit notes are still taken from
// invoices.
TEST_F(Ricavi, DallePrestazioni) {
    const std::string a = pratica("a.fdb", [](Pratica& p) {
        p.prestazione(D(2024, 3, 5), E(80));
        p.prestazione(D(2024, 3, 5), C(2050));
        p.prestazione(D(2024, 3, 5), E(500), "0");    // not done
        p.prestazione(D(2024, 3, 5), E(500), "1", 1); // not valid
        p.prestazione(D(2024, 3, 6), Value{});        // no price: the day counts 0
        p.movimento(10, 1, "1", D(2024, 3, 5), E(400));
        p.movimento(10, 1, "2", D(2024, 3, 6), E(-10));
    });
    Estrazione e(dir, {a});
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    const TableSnapshot r = snapshot(e.dm->tabelle.dxMemDataRicavi);
    ASSERT_EQ(r.size(), 2);
    // Only the first two treatments count: 80 + 20,50 = 100,50; the invoice of 400 is not revenue
    // here.
    EXPECT_EQ(r.text(0, "TotImponibile"), "100,50");
    EXPECT_EQ(r.text(1, "Data"), "06/03/2024");
    EXPECT_EQ(r.text(1, "TotImponibile"), "-10,00");
    // The 6 March treatment with no price gives 0, and the −10 credit note is set against it.
    EXPECT_EQ(r.text(1, "TotIncassi"), "-10,00");
}

TEST_F(Ricavi, DueDatabaseStessoGiorno) {
    const std::string a =
        pratica("a.fdb", [](Pratica& p) { p.movimento(10, 1, "1", D(2024, 3, 5), E(100)); });
    const std::string b = pratica("b.fdb", [](Pratica& p) {
        p.movimento(10, 1, "1", D(2024, 3, 5), E(40));
        p.movimento(10, 1, "2", D(2024, 3, 5), E(-15));
    });
    Estrazione e(dir, {a, b}, "[Ledrix]\nRicavisuFatture=1\n");
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));
    const TableSnapshot r = snapshot(e.dm->tabelle.dxMemDataRicavi);
    ASSERT_EQ(r.size(), 2);
    // The first database's row first; the second's credit note goes against it.
    EXPECT_EQ(r.column("TotImponibile"), (std::vector<std::string>{"85,00", "40,00"}));
}

TEST_F(Ricavi, IntervalloACavalloDiAnno) {
    const std::string a = pratica("a.fdb", [](Pratica& p) {
        p.movimento(10, 1, "1", D(2024, 12, 31), E(100));
        p.movimento(10, 1, "2", D(2025, 1, 2), E(50));
    });
    Estrazione e(dir, {a}, "[Ledrix]\nRicavisuFatture=1\n");
    e.dm->estrai(D(2024, 12, 1), D(2025, 1, 31));
    const TableSnapshot r = snapshot(e.dm->tabelle.dxMemDataRicavi);
    ASSERT_EQ(r.size(), 2);
    // Both rows take Esercizio 2025, the year of the end date, even the row dated 2024.
    EXPECT_EQ(r.column("Esercizio"), (std::vector<std::string>{"2025", "2025"}));
    // 31 December 2024 is day 366 because 2024 is a leap year.
    EXPECT_EQ(r.column("numGiorno"), (std::vector<std::string>{"366", "2"}));
}

} // namespace
} // namespace ledrix::test
