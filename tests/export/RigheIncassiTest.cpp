/*
 * Checks that RigheIncassi turns one payment row into exactly two lines, a customer line and an
 * account line, which the fixture asserts on every call. The table is built with tabellaPagamenti,
 * read with CampiIncassi and passed with a counter taken by reference, so consecutive rows take
 * consecutive numbers. The cases cover where the payment code lands, a missing COIN, refunds and
 * zero payments, branch codes around the activation date and description cleanup.
 */
#include "export/RigheIncassi.h"

#include "support/EsempiTracciati.h"
#include "support/ExportFixtures.h"
#include "tables/WorkingTables.h"

#include <gtest/gtest.h>

namespace ledrix::test {
namespace {

class RigheIncassiTest : public ::testing::Test {
protected:
    Righe righe(const ValoriRiga& valori, int& progressivo) {
        auto t = tabellaPagamenti();
        aggiungiRiga(*t, valori);
        t->First();
        Righe out;
        RigheIncassi(CampiIncassi(*t), *cfg_, progressivo, out);
        EXPECT_EQ(out.size(), 2u);
        return out;
    }
    Righe righe(const ValoriRiga& valori) {
        int progressivo = 1;
        return righe(valori, progressivo);
    }
    std::unique_ptr<TConfigurazione> cfg_ = impostazioniEsempio();
};

TEST_F(RigheIncassiTest, WorkedExample) {
    int progressivo = 1;
    const Righe attese = {conPunti(esempi::kIncassoCliente), conPunti(esempi::kIncassoConto)};
    // Counter 1 goes to 2 after the first row; the second row then writes 0000003 on both of its
    // lines, in the same way as deposits.
    EXPECT_EQ(righe(esempioIncasso(), progressivo), attese);
    EXPECT_EQ(progressivo, 2);
    const Righe seconda = righe(esempioIncasso(), progressivo);
    EXPECT_EQ(seconda[0].substr(0, 7), "0000003");
    EXPECT_EQ(seconda[1].substr(0, 7), "0000003");
}

// Where the payment code goes: only a capital C makes it a customer code.
TEST_F(RigheIncassiTest, PaymentCodePosition) {
    // The code goes into the customer field at 23-32 only when it starts with a capital C; a
    // lowercase c, any other letter or an empty code goes to the account field at 13-22. Longer
    // codes are cut to 10 characters, so CASSA12345678 becomes CASSA12345. The customer line
    // always shows 10 blanks, then RA followed by the eight-digit code.
    struct {
        const char* codice;
        const char* conto;   // positions 14-23
        const char* cliente; // positions 24-33
    } casi[] = {
        {"C0001", "          ", "C0001     "},         {"c0001", "c0001     ", "          "},
        {"D00020", "D00020    ", "          "},        {"", "          ", "          "},
        {"CASSA12345678", "          ", "CASSA12345"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.codice);
        const Righe r = righe(con(esempioIncasso(), {{"TIPOPAGLEDRIX", std::string(c.codice)}}));
        EXPECT_EQ(r[1].substr(13, 10), c.conto);
        EXPECT_EQ(r[1].substr(23, 10), c.cliente);
        EXPECT_EQ(r[0].substr(13, 20), "          RA00001045");
    }
}

TEST_F(RigheIncassiTest, EmptyCoinGivesAShorterLine) {
    // With an empty COIN, the account line ends after 10 blanks at 173-182: 183 characters instead
    // of 189, and its first 173 characters match the example. The customer line stays at 173.
    const Righe r = righe(con(esempioIncasso(), {{"COIN", std::string()}}));
    EXPECT_EQ(caratteri(r[0]), 173u);
    EXPECT_EQ(caratteri(r[1]), 183u);
    EXPECT_EQ(r[1], conPunti(esempi::kIncassoConto).substr(0, 173) + std::string(10, ' '));
}

TEST_F(RigheIncassiTest, RefundsAndZeroPayments) {
    // A total that is not negative gives customer A, account D and type FT; a refund reverses the
    // letters and gives NC. Positions 144-172 of the account line are blank in all cases.
    struct {
        Currency totale;
        char cliente, conto;
        const char* tipo;
    } casi[] = {
        {euro(122), 'A', 'D', "FT "}, {Currency(), 'A', 'D', "FT "}, {euro(-0.5), 'D', 'A', "NC "}};
    for (const auto& c : casi) {
        const Righe r = righe(con(esempioIncasso(), {{"Totale", c.totale}}));
        EXPECT_EQ(r[0][143], c.cliente);
        EXPECT_EQ(r[1][143], c.conto);
        EXPECT_EQ(r[0].substr(168, 3), c.tipo);
        EXPECT_EQ(r[1].substr(144, 29), std::string(29, ' '));
    }
    // A refund of 50 cents is written as its magnitude, 50, with letter D on the customer line.
    EXPECT_EQ(righe(con(esempioIncasso(), {{"Totale", euro(-0.5)}}))[0].substr(128, 16),
              "000000000000050D");
}

TEST_F(RigheIncassiTest, BranchesAndActivationDate) {
    // Activation is 2024-03-20; the branch and open-item codes follow the same rules as invoices:
    // 01 or 52 by ente, and 02 or 53 only from the activation day on.
    cfg_->FDataAttivazione = giorno(2024, 3, 20);
    struct {
        TDateTime data;
        std::int64_t ente;
        const char* filiale;
        const char* partita;
    } casi[] = {
        {giorno(2024, 3, 19), 0, "01", "01"},
        {giorno(2024, 3, 19), 1, "52", "01"},
        {giorno(2024, 3, 20), 0, "01", "02"},
        {giorno(2024, 3, 20), 1, "52", "53"},
    };
    for (const auto& c : casi) {
        const Righe r = righe(con(esempioIncasso(), {{"data", c.data}, {"ente", c.ente}}));
        EXPECT_EQ(r[0].substr(41, 2), c.filiale);
        EXPECT_EQ(r[1].substr(41, 2), c.filiale);
        EXPECT_EQ(r[0].substr(171, 2), c.partita);
    }
}

TEST_F(RigheIncassiTest, LineBreaksAndAccentsInTheDescription) {
    // CR LF becomes two spaces and the accented letter is kept. The substring is 25 bytes, because
    // à takes two in UTF-8, while the line lengths as caratteri counts them stay at 173 and 189.
    const Righe r = righe(
        con(esempioIncasso(), {{"descrizione", std::string("SALDO\r\nFATTURA 45 \u00e0 RATE")}}));
    EXPECT_EQ(r[0].substr(58, 25), "SALDO  FATTURA 45 \u00e0 RATE");
    EXPECT_EQ(caratteri(r[0]), 173u);
    EXPECT_EQ(caratteri(r[1]), 189u);
}

} // namespace
} // namespace ledrix::test
