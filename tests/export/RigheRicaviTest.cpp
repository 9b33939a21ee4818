/*
 * Checks that RigheRicavi turns one day's revenue row into exactly two 189-character lines, the
 * day total and the revenue, both checked in the fixture. The counter is taken by value and
 * defaults to 1. It ends up as the document number at 51-57, while positions 0-6 carry the day of
 * the year. The cases cover day-of-year numbering across leap years, signs of the day total, the
 * analytic code and the document number.
 */
#include "export/RigheRicavi.h"

#include "support/EsempiTracciati.h"
#include "support/ExportFixtures.h"
#include "tables/WorkingTables.h"

#include <gtest/gtest.h>

namespace ledrix::test {
namespace {

class RigheRicaviTest : public ::testing::Test {
protected:
    Righe righe(const ValoriRiga& valori, int progressivo = 1) {
        auto t = tabellaRicavi();
        aggiungiRiga(*t, valori);
        t->First();
        Righe out;
        RigheRicavi(CampiRicavi(*t), *cfg_, progressivo, out);
        EXPECT_EQ(out.size(), 2u);
        for (const auto& l : out)
            EXPECT_EQ(caratteri(l), 189u) << l;
        return out;
    }
    std::unique_ptr<TConfigurazione> cfg_ = impostazioniEsempio();
};

TEST_F(RigheRicaviTest, WorkedExample) {
    const Righe attese = {conPunti(esempi::kRicaviTotale), conPunti(esempi::kRicaviRicavo)};
    EXPECT_EQ(righe(esempioRicavi()), attese);
}

// Day of the year from the row's Data: 2024-03-01 is 31 + 29 + 1 = 61, and 2023-03-01 is 60. 2000,
// divisible by 400, has 366 days and 1900, divisible by 100 only, has 365.
TEST_F(RigheRicaviTest, DayOfTheYear) {
    struct {
        TDateTime data;
        const char* numero;
    } casi[] = {
        {giorno(2024, 1, 1), "0000001"},   {giorno(2023, 12, 31), "0000365"},
        {giorno(2024, 12, 31), "0000366"}, {giorno(2024, 3, 1), "0000061"},
        {giorno(2023, 3, 1), "0000060"},   {giorno(2000, 12, 31), "0000366"},
        {giorno(1900, 12, 31), "0000365"},
    };
    for (const auto& c : casi) {
        const Righe r = righe(con(esempioRicavi(), {{"Data", c.data}}));
        EXPECT_EQ(r[0].substr(0, 7), c.numero) << DateToStr(c.data);
        EXPECT_EQ(r[1].substr(0, 7), c.numero) << DateToStr(c.data);
        // With the default counter, the document number at 51-57 of the total line is 0000001
        // whatever the date.
        EXPECT_EQ(r[0].substr(51, 7), "0000001");
    }
}

// A day total that is not negative gives D on the total line and A on the revenue line; a negative
// total swaps them. -10.999 euro is written as 1099 cents, dropping the fraction of a cent.
TEST_F(RigheRicaviTest, SignsOfTheDayTotal) {
    struct {
        Currency totale;
        const char* totaleRiga;
        const char* ricavoRiga;
    } casi[] = {
        {euro(350.5), "000000000035050D", "000000000035050A"},
        {Currency(), "000000000000000D", "000000000000000A"},
        {euro(-10.999), "000000000001099A", "000000000001099D"},
        // Written as zero: a zero day's letters.
        {Currency::fromRaw(-40), "000000000000000D", "000000000000000A"},
    };
    for (const auto& c : casi) {
        const Righe r = righe(con(esempioRicavi(), {{"TotIncassi", c.totale}}));
        EXPECT_EQ(r[0].substr(128, 16), c.totaleRiga);
        EXPECT_EQ(r[1].substr(128, 16), c.ricavoRiga);
    }
}

// The analytic code appears only at 173-182 of the revenue line, and stays blank on the total
// line, whether or not FRicavisuFatture is set.
TEST_F(RigheRicaviTest, AnalyticCodeOnlyOnTheRevenueLineWhateverTheSetting) {
    for (const bool suFatture : {false, true}) {
        cfg_->FRicavisuFatture = suFatture;
        const Righe r = righe(esempioRicavi());
        EXPECT_EQ(r[0].substr(173, 10), std::string(10, ' '));
        EXPECT_EQ(r[1].substr(173, 10), "CA112004  ");
    }
}

TEST_F(RigheRicaviTest, DocumentNumberIsTheGivenCounter) {
    // Counter 7 is written as document number 0000007 at 51-57 of the revenue line.
    EXPECT_EQ(righe(esempioRicavi(), 7)[1].substr(51, 7), "0000007");
}

} // namespace
} // namespace ledrix::test
