/*
 * Checks that RigheDeposito turns one deposit row into fixed-width lines of 189 characters that
 * match the worked example, RigheDeposito three R lines and two C lines. The fixture builds a
 * one-row deposits table, moves to its first record, reads its fields with CampiDepositi and
 * passes them with the example settings and a counter taken by reference, so tests can watch the
 * counter advance from row to row. The cases cover a zero stamp duty, negative and zero amounts,
 * the open-item branch around the activation date, an empty payment code and line breaks inside
 * texts.
 */
#include "export/RigheDeposito.h"

#include "support/EsempiTracciati.h"
#include "support/ExportFixtures.h"
#include "tables/WorkingTables.h"

#include <gtest/gtest.h>

namespace ledrix::test {
namespace {

class RigheDepositoTest : public ::testing::Test {
protected:
    // First() must run before CampiDepositi so the fields read the added row; each produced line,
    // whatever its kind, is checked to be 189 characters long as caratteri counts them.
    Righe righe(const ValoriRiga& valori, int& progressivo) {
        auto t = tabellaDepositi();
        aggiungiRiga(*t, valori);
        t->First();
        Righe out;
        RigheDeposito(CampiDepositi(*t), *cfg_, progressivo, out);
        for (const auto& l : out)
            EXPECT_EQ(caratteri(l), 189u) << l;
        return out;
    }
    // Convenience form for tests that do not care about numbering: the counter starts at 1 and its
    // final value is dropped.
    Righe righe(const ValoriRiga& valori) {
        int progressivo = 1;
        return righe(valori, progressivo);
    }
    // gtest builds a new fixture for each test, so a setting changed in one test, such as
    // FDataAttivazione, does not reach the others.
    std::unique_ptr<TConfigurazione> cfg_ = impostazioniEsempio();
};

TEST_F(RigheDepositoTest, WorkedExample) {
    int progressivo = 1;
    const Righe attese = {conPunti(esempi::kDepositoR1), conPunti(esempi::kDepositoR2),
                          conPunti(esempi::kDepositoR3), conPunti(esempi::kDepositoC4),
                          conPunti(esempi::kDepositoC5)};
    // One row starting from counter 1 gives all five example lines and leaves the counter at 2.
    EXPECT_EQ(righe(esempioDeposito(), progressivo), attese);
    EXPECT_EQ(progressivo, 2);
}

TEST_F(RigheDepositoTest, EachRowTakesTheNextNumber) {
    int progressivo = 1;
    righe(esempioDeposito(), progressivo);
    // Second row: the counter comes in at 2, the lines carry 0000003 in positions 0-6 and the
    // counter leaves at 3, so the row is numbered with the counter's new value.
    const Righe seconda = righe(con(esempioDeposito(), {{"Bollo", Currency()}}), progressivo);
    EXPECT_EQ(progressivo, 3);
    ASSERT_EQ(seconda.size(), 4u);
    for (const auto& l : seconda)
        EXPECT_EQ(l.substr(0, 7), "0000003");
}

// A zero Bollo drops exactly the R2 line; the other four stay in the same order and are unchanged.
TEST_F(RigheDepositoTest, WithoutStampDutyFourLines) {
    const Righe r = righe(con(esempioDeposito(), {{"Bollo", Currency()}}));
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], conPunti(esempi::kDepositoR1));
    EXPECT_EQ(r[1], conPunti(esempi::kDepositoR3));
    EXPECT_EQ(r[2], conPunti(esempi::kDepositoC4));
    EXPECT_EQ(r[3], conPunti(esempi::kDepositoC5));
}

TEST_F(RigheDepositoTest, NegativeDepositLettersAndMovementType) {
    const Righe r = righe(con(
        esempioDeposito(), {{"Totale", euro(-102)}, {"Bollo", euro(-2)}, {"Importo", euro(-100)}}));
    ASSERT_EQ(r.size(), 5u);
    const char lettere[] = {'A', 'D', 'D', 'D', 'A'};
    const char* tipi[] = {"NC ", "   ", "   ", "NC ", "   "};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(r[i][143], lettere[i]) << i;
        EXPECT_EQ(r[i].substr(168, 3), tipi[i]) << i;
    }
    // The total of -102 euro is written as its magnitude in cents, 10200, zero-filled to 15
    // digits; the sign shows only in the letter.
    EXPECT_EQ(r[0].substr(128, 15), "000000000010200");
}

// Zero amounts take the positive side: letter D and movement type FT, with no stamp duty line.
TEST_F(RigheDepositoTest, ZeroDepositCountsAsPositive) {
    const Righe r =
        righe(con(esempioDeposito(),
                  {{"Totale", Currency()}, {"Bollo", Currency()}, {"Importo", Currency()}}));
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].substr(128, 16), "000000000000000D");
    EXPECT_EQ(r[0].substr(168, 3), "FT ");
    EXPECT_EQ(r[3].substr(128, 16), "000000000000000D");
}

TEST_F(RigheDepositoTest, OpenItemBranchIgnoresBodies) {
    cfg_->FDataAttivazione = giorno(2024, 3, 5);
    struct {
        TDateTime data;
        const char* partita;
    } casi[] = {{giorno(2024, 3, 4), "01"}, {giorno(2024, 3, 5), "02"}, {giorno(2025, 1, 1), "02"}};
    for (const auto& c : casi) {
        for (const auto& l : righe(con(esempioDeposito(), {{"data", c.data}}))) {
            EXPECT_EQ(l.substr(171, 2), c.partita) << l;
            EXPECT_EQ(l.substr(41, 2), "01") << l;
        }
    }
}

// An empty payment code leaves positions 13-32 of the last line blank; CR LF becomes two spaces
// and a lone LF one space, so each control character is replaced one for one.
TEST_F(RigheDepositoTest, EmptyPaymentAccountAndLineBreaksInTexts) {
    const Righe r = righe(con(esempioDeposito(), {{"tipopagledrix", std::string()},
                                                  {"Cognome", std::string("ROSSI\r\nBIANCHI")},
                                                  {"descrizione", std::string("DEP\n12")}}));
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[4].substr(13, 20), std::string(20, ' '));
    EXPECT_EQ(r[0].substr(58, 24), "ROSSI  BIANCHI PAZIENTE ");
    EXPECT_EQ(r[3].substr(58, 7), "DEP 12 ");
}

} // namespace
} // namespace ledrix::test
