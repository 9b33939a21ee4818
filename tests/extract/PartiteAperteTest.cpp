// Open items of the invoices: balance up to the end date, with their payments.
#include "support/PraticaScenario.h"

#include <gtest/gtest.h>

namespace ledrix::test {
namespace {

using Kind = ScriptedOperator::Kind;

class PartiteAperte : public ::testing::Test {
protected:
    void SetUp() override {
        Pratica p(dir, "a.fdb");
        p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
        const Colonne senzaTipo{{"TIPOPAG", ""}, {"DESCRIZIONE", "Acconto"}};
        // 15: 100 + 2 stamp duty, one payment of 50 in the period.
        p.movimento(10, 1, "15", D(2024, 3, 5), E(100), {{"IMPORTO_TASSE", E(2)}});
        p.movimento(10, 0, "15", D(2024, 3, 20), E(50), senzaTipo);
        // 16: no payment.
        p.movimento(10, 1, "16", D(2024, 3, 6), E(70),
                    {{"IMPORTO_TASSE", E(2)}, {"IMPORTOIVA", E(9)}, {"IMPORTORA", E(4)}});
        // 17: paid exactly (amount and stamp duty); VAT and withholding play no part.
        p.movimento(10, 1, "17", D(2024, 3, 7), E(60),
                    {{"IMPORTO_TASSE", E(2)}, {"IMPORTOIVA", E(5)}});
        p.movimento(10, 0, "17", D(2024, 3, 8), E(60), {{"IMPORTO_TASSE", E(2)}});
        // 18: overpaid, one payment before the period, one with an unknown type.
        p.movimento(10, 1, "18", D(2024, 3, 9), E(40));
        p.movimento(10, 0, "18", D(2023, 12, 1), E(30),
                    {{"TIPOPAG", "00"}, {"DESCRIZIONE", "Bonifico"}});
        p.movimento(10, 0, "18", D(2024, 3, 10), E(15),
                    {{"TIPOPAG", "99"}, {"DESCRIZIONE", "Contanti"}});
        // 19: paid only after the end date.
        p.movimento(10, 1, "19", D(2024, 3, 11), E(100));
        p.movimento(10, 0, "19", D(2024, 4, 2), E(100));
        // 21: paid with a number in another form ("021"): not found.
        p.movimento(10, 1, "21", D(2024, 3, 12), E(25));
        p.movimento(10, 0, "021", D(2024, 3, 13), E(25));
        // 22: a credit note without payments.
        p.movimento(10, 1, "22", D(2024, 3, 14), E(-35));
        // 23: no customer linked by fiscal code; the patient's payment does not count.
        p.movimento(10, 1, "23", D(2024, 3, 15), E(90), {{"CF", "XXXXXXXXXXXXXXXX"}});
        p.movimento(10, 0, "23", D(2024, 3, 16), E(90));
        p.commit();
        pratica = p.nome();
    }
    TempDir dir;
    std::string pratica;
};

TEST_F(PartiteAperte, SaldoEPagamentiFinoAllaDataFinale) {
    Estrazione e(dir, {pratica},
                 "[Associazione Pagamenti]\n00=D00010\n[Pagamenti Cantorel]\nD00010=Bonifico\n");
    e.dm->estrai(D(2024, 3, 1), D(2024, 3, 31));

    const TableSnapshot aperte = snapshot(e.dm->tabelle.dxMemDataFtPartAperte);
    EXPECT_EQ(aperte.column("numero"),
              (std::vector<std::string>{"15", "16", "18", "19", "21", "22", "23"}));

    const int f15 = rigaCon(aperte, "numero", "15");
    EXPECT_EQ(aperte.text(f15, "Saldo"), "52,00");
    EXPECT_EQ(aperte.text(f15, "descrizione"), "Fatt. n. 15 del 05/03/2024");
    EXPECT_EQ(aperte.text(f15, "descrizione2"), "Ripresa partite");
    EXPECT_EQ(aperte.text(f15, "partita"), "20240000015");
    EXPECT_EQ(aperte.text(f15, "Esercizio"), "2024");
    EXPECT_EQ(aperte.text(f15, "Totale"), "102,00");
    EXPECT_EQ(aperte.text(f15, "codcli"), "00000010");
    EXPECT_EQ(aperte.text(f15, "datareg"), "31/03/2024");

    const int f16 = rigaCon(aperte, "numero", "16");
    EXPECT_EQ(aperte.text(f16, "Saldo"), "72,00"); // Importo + Bollo only
    EXPECT_EQ(aperte.text(f16, "Totale"), "85,00");
    EXPECT_EQ(aperte.text(rigaCon(aperte, "numero", "18"), "Saldo"), "-5,00");
    EXPECT_EQ(aperte.text(rigaCon(aperte, "numero", "19"), "Saldo"), "100,00");
    EXPECT_EQ(aperte.text(rigaCon(aperte, "numero", "21"), "Saldo"), "25,00");
    const int f22 = rigaCon(aperte, "numero", "22");
    EXPECT_EQ(aperte.text(f22, "Saldo"), "-35,00");
    EXPECT_EQ(aperte.text(f22, "descrizione"), "N.ACCR. del. 14/03/2024");
    const int f23 = rigaCon(aperte, "numero", "23");
    EXPECT_EQ(aperte.text(f23, "Saldo"), "90,00");
    EXPECT_EQ(aperte.text(f23, "codice_cliente"), "");

    // Payments in date order: 18's two, then 15's; none for 19, 21, 23.
    const TableSnapshot pag = snapshot(e.dm->tabelle.dxMemDataPagPartAperte);
    ASSERT_EQ(pag.size(), 3);
    EXPECT_EQ(pag.column("numero"), (std::vector<std::string>{"18", "18", "15"}));
    const int p15 = rigaCon(pag, "numero", "15");
    EXPECT_EQ(pag.text(p15, "partita"), "20240000015");
    EXPECT_EQ(pag.text(p15, "Totale"), "50,00");
    EXPECT_EQ(pag.text(p15, "descrizione"), "Acconto del 20/03/2024");
    EXPECT_EQ(pag.text(p15, "tipopag"), " ");
    EXPECT_EQ(pag.text(p15, "tipopagledrix"), " ");
    EXPECT_EQ(pag.text(p15, "descrpag"), " ");
    EXPECT_EQ(pag.text(p15, "codcli"), "00000010");
    EXPECT_EQ(pag.text(p15, "codice_cliente"), "10");
    EXPECT_EQ(pag.text(p15, "numerocart"), "1");
    EXPECT_EQ(pag.text(0, "Esercizio"), "2023");
    EXPECT_EQ(pag.text(0, "partita"), "20230000018");
    EXPECT_EQ(pag.text(0, "tipopagledrix"), "D00010");
    EXPECT_EQ(pag.text(0, "descrpag"), "Bonifico");
    EXPECT_EQ(pag.text(1, "tipopag"), "99");
    EXPECT_EQ(pag.text(1, "tipopagledrix"), "");
    EXPECT_EQ(pag.text(1, "descrpag"), "");

    // The open item's payment of type 99 beeps; a receipt without association does not.
    EXPECT_EQ(e.op.count(Kind::Beep), 1);
}

} // namespace
} // namespace ledrix::test
