/*
 * Checks that RigheFattura turns one invoice row into a customer line, a stamp duty line, a
 * revenue line, a VAT line for the taxable amount and one for the stamp duty. The fixture builds a
 * one-row invoice table, reads it with CampiFatture and passes no counter, since the invoice
 * number is written from the row itself. After each build it checks that RecNo() still reads 0.
 * The cases cover line counts and lengths, signs of credit notes and zero amounts, branch codes
 * around the activation date, revenue taken from invoices, VAT code padding and text cleanup.
 */
#include "export/RigheFattura.h"

#include "support/EsempiTracciati.h"
#include "support/ExportFixtures.h"
#include "tables/WorkingTables.h"

#include <gtest/gtest.h>

namespace ledrix::test {
namespace {

class RigheFatturaTest : public ::testing::Test {
protected:
    Righe righe(const ValoriRiga& valori) {
        auto t = tabellaFatture();
        aggiungiRiga(*t, valori);
        t->First();
        Righe out;
        RigheFattura(CampiFatture(*t), *cfg_, out);
        // The record number seen after the build must be the same 0 seen after First().
        EXPECT_EQ(t->RecNo(), 0);
        return out;
    }
    std::unique_ptr<TConfigurazione> cfg_ = impostazioniEsempio();
};

TEST_F(RigheFatturaTest, WorkedExample) {
    const Righe attese = {conPunti(esempi::kFatturaCliente), conPunti(esempi::kFatturaBollo),
                          conPunti(esempi::kFatturaRicavo), conPunti(esempi::kFatturaIva),
                          conPunti(esempi::kFatturaIvaBollo)};
    // Order of the five example lines: customer, stamp duty, revenue, VAT on the taxable amount,
    // VAT on the stamp duty.
    EXPECT_EQ(righe(esempioFattura()), attese);
}

// Line kinds and lengths: 173, then 189 per movement, 47 per VAT line.
TEST_F(RigheFatturaTest, LineCountsAndLengths) {
    // A zero Bollo removes both the stamp duty movement and its VAT line; a negative Bollo still
    // writes both, so only zero drops them.
    struct {
        Currency bollo;
        std::vector<std::size_t> lunghezze;
    } casi[] = {
        {Currency(), {173, 189, 47}},
        {euro(2), {173, 189, 189, 47, 47}},
        {euro(-2), {173, 189, 189, 47, 47}},
    };
    for (const auto& c : casi) {
        const Righe r = righe(con(esempioFattura(), {{"Bollo", c.bollo}}));
        std::vector<std::size_t> lunghezze;
        for (const auto& l : r)
            lunghezze.push_back(caratteri(l));
        EXPECT_EQ(lunghezze, c.lunghezze);
    }
}

TEST_F(RigheFatturaTest, WithoutStampDutyCustomerRevenueAndVatOnly) {
    const Righe r = righe(con(esempioFattura(), {{"Bollo", Currency()}, {"Totale", euro(120)}}));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[1].substr(13, 10), "0100201007");
    // VAT line, 47 characters: number 0000045, IVA, branch 01, code E10, taxable 12000 cents (120
    // euro) at 15-29 with its sign at 30, then 15 zeros at 31-45 and a sign at 46.
    EXPECT_EQ(r[2], "0000045IVA01E10000000000012000+000000000000000+");
}

// Signs: movement type, debit/credit letters and VAT signs.
TEST_F(RigheFatturaTest, CreditNotesAndZeroAmounts) {
    // Traced from the cases: the customer type follows the sign of Totale, the stamp duty and
    // revenue type follows Importo, and zero counts as positive. The customer letter is D for a
    // total that is not negative, the stamp duty letter is A for a positive stamp duty, the
    // revenue letter is A for an amount that is not negative. The taxable VAT sign follows Importo
    // and the stamp duty VAT sign follows Bollo.
    struct {
        const char* nome;
        Currency totale, bollo, importo;
        const char* tipoCliente; // positions 11-13 and 169-171 of the customer line
        char lettera[3];         // position 144 of customer, stamp duty, revenue lines
        const char* tipoAltre;   // positions 11-13 of stamp duty and revenue lines
        char segnoIva[2];        // VAT taxable, VAT stamp duty
    } casi[] = {
        {"invoice", euro(122), euro(2), euro(120), "FT ", {'D', 'A', 'A'}, "FT ", {'+', '+'}},
        {"credit note", euro(-122), euro(2), euro(-120), "NC ", {'A', 'A', 'D'}, "NC ", {'-', '+'}},
        {"negative stamp duty",
         euro(-122),
         euro(-2),
         euro(-120),
         "NC ",
         {'A', 'D', 'D'},
         "NC ",
         {'-', '-'}},
        {"zero", Currency(), euro(2), Currency(), "FT ", {'D', 'A', 'A'}, "FT ", {'+', '+'}},
        {"total and amount of opposite signs",
         euro(5),
         euro(2),
         euro(-3),
         "FT ",
         {'D', 'A', 'D'},
         "NC ",
         {'-', '+'}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        const Righe r = righe(con(
            esempioFattura(), {{"Totale", c.totale}, {"Bollo", c.bollo}, {"Importo", c.importo}}));
        ASSERT_EQ(r.size(), 5u);
        EXPECT_EQ(r[0].substr(10, 3), c.tipoCliente);
        EXPECT_EQ(r[0].substr(168, 3), c.tipoCliente);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r[i][143], c.lettera[i]) << i;
        EXPECT_EQ(r[1].substr(10, 3), c.tipoAltre);
        EXPECT_EQ(r[2].substr(10, 3), c.tipoAltre);
        EXPECT_EQ(r[3][30], c.segnoIva[0]);
        EXPECT_EQ(r[3][46], c.segnoIva[0]);
        EXPECT_EQ(r[4][30], c.segnoIva[1]);
        EXPECT_EQ(r[4][46], c.segnoIva[1]);
        // On the taxable VAT line, positions 31-45 are all zeros in every case, while the sign at
        // 46 still repeats the sign at 30.
        EXPECT_EQ(r[3].substr(31, 15), std::string(15, '0'));
    }
    // Magnitudes only.
    const Righe nc =
        righe(con(esempioFattura(), {{"Totale", euro(-122)}, {"Importo", euro(-120)}}));
    // A credit note of -122 euro is written as 12200 with letter A, and its revenue of -120 euro
    // as 12000 with letter D; the VAT line carries the same magnitude with a trailing minus.
    EXPECT_EQ(nc[0].substr(128, 16), "000000000012200A");
    EXPECT_EQ(nc[2].substr(128, 16), "000000000012000D");
    EXPECT_EQ(nc[3].substr(15, 16), "000000000012000-");
    const Righe zero = righe(con(esempioFattura(), {{"Totale", Currency()}}));
    // A zero total writes 15 zeros and the positive letter D.
    EXPECT_EQ(zero[0].substr(128, 16), "000000000000000D");
}

// Branch, open-item branch around the activation date, and paying bodies.
TEST_F(RigheFatturaTest, BranchesAndActivationDate) {
    // Activation is 2024-03-05. A zero ente gives branch 01, ente 1 gives 52, on the three
    // movements at 41-42 and on both VAT lines at 10-11. The open-item branch at 171-172 is 01
    // before activation whatever the ente, and from that day on it is 02 for ente 0 and 53 for
    // ente 1.
    cfg_->FDataAttivazione = giorno(2024, 3, 5);
    struct {
        TDateTime data;
        std::int64_t ente;
        const char* filiale;
        const char* partita;
    } casi[] = {
        {giorno(2024, 3, 4), 0, "01", "01"}, {giorno(2024, 3, 4), 1, "52", "01"},
        {giorno(2024, 3, 5), 0, "01", "02"}, {giorno(2024, 3, 5), 1, "52", "53"},
        {giorno(2024, 3, 6), 1, "52", "53"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(DateToStr(c.data) + " ente " + std::to_string(c.ente));
        const Righe r = righe(con(esempioFattura(), {{"data", c.data}, {"ente", c.ente}}));
        EXPECT_EQ(r[0].substr(171, 2), c.partita);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(r[i].substr(41, 2), c.filiale) << i;
        EXPECT_EQ(r[3].substr(10, 2), c.filiale);
        EXPECT_EQ(r[4].substr(10, 2), c.filiale);
    }
}

TEST_F(RigheFatturaTest, ActivationDateWithTimeOfDayStillTakesTheSettingOnThatDay) {
    // Half a day added to the activation date still gives branch 02 for the example invoice, so
    // the time of day in the setting is not compared.
    cfg_->FDataAttivazione = TDateTime(giorno(2024, 3, 5).value() + 0.5);
    EXPECT_EQ(righe(esempioFattura())[0].substr(171, 2), "02");
}

TEST_F(RigheFatturaTest, RevenueTakenFromInvoices) {
    // With revenue taken from invoices, the revenue account becomes 0100201008 and the analytic
    // code CA112004 fills 173-182; the stamp duty account does not change.
    cfg_->FRicavisuFatture = true;
    const Righe r = righe(esempioFattura());
    EXPECT_EQ(r[2].substr(13, 10), "0100201008");
    EXPECT_EQ(r[2].substr(173, 10), "CA112004  ");
    EXPECT_EQ(r[1].substr(13, 10), "0500502003"); // stamp duty unchanged
}

TEST_F(RigheFatturaTest, VatCodesAreZeroFilledOnTheLeftAndCut) {
    // VAT codes fill three characters: C becomes 00C, zero-filled on the left, and IES10 is cut to
    // its first three characters, IES.
    cfg_->FSiglaIva = "C";
    cfg_->FSiglaIvaBollo = "IES10";
    const Righe r = righe(esempioFattura());
    EXPECT_EQ(r[3].substr(12, 3), "00C");
    EXPECT_EQ(r[4].substr(12, 3), "IES");
}

TEST_F(RigheFatturaTest, DescriptionControlCharactersAndNullNumber) {
    // A null number is written as seven zeros; each control character in the description becomes
    // one space in the 70-character field at 58-127, and no line contains CR, LF or tab.
    const Righe r = righe(con(
        esempioFattura(), {{"descrizione", std::string("FATT\nURA\t45")}, {"numero", Value()}}));
    EXPECT_EQ(r[0].substr(0, 7), "0000000");
    EXPECT_EQ(r[0].substr(58, 70), "FATT URA 45" + std::string(59, ' '));
    for (const auto& l : r)
        EXPECT_EQ(l.find_first_of("\r\n\t"), std::string::npos);
}

} // namespace
} // namespace ledrix::test
