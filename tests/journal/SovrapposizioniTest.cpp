// Which earlier exports hold days of a new period, and the question they make.
#include "journal/Sovrapposizioni.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ledrix {
namespace {

TDateTime D(int y, int m, int d) {
    return TDateTime::fromDate(y, m, d);
}

// Builds an earlier journal record with a known period and folder, so only its period, databases
// and time differ between cases.
Esportazione esportata(TDateTime dal, TDateTime al, std::vector<DatabaseEsportato> db,
                       const std::string& ora = "10:15:32") {
    Esportazione e;
    e.data = "05/04/2024";
    e.ora = ora;
    e.periodoNoto = true;
    e.dal = dal;
    e.al = al;
    e.database = std::move(db);
    e.cartella = "/srv/esportazioni/050424/";
    return e;
}

// Both databases share the path /srv/p.fdb, but Sede's is reached through "host:", so the "another
// database" case shows it does not count as Studio.
const DatabaseEsportato kStudio{"Studio", "/srv/p.fdb"};
const DatabaseEsportato kSede{"Sede2", "host:/srv/p.fdb"};

TEST(Sovrapposizioni, OnlyTheSameDatabaseWithDaysInCommon) {
    // The new period ends at 18:00 of its last day (0.75 of a day), so the "day after" case shows
    // a partial day does not reach into April, and the single-day case shows an export ending at
    // midnight of that day still overlaps.
    const struct {
        const char* caso;
        Esportazione prima;
        bool sovrapposta;
        // The new period: March, up to 18:00 of its last day, unless told.
        TDateTime dal = D(2024, 3, 1), al = TDateTime(D(2024, 3, 31).value() + 0.75);
    } casi[] = {
        {"the same month", esportata(D(2024, 3, 1), D(2024, 3, 31), {kStudio}), true},
        {"one day in common", esportata(D(2024, 2, 1), D(2024, 3, 1), {kStudio}), true},
        {"the day before", esportata(D(2024, 2, 1), D(2024, 2, 29), {kStudio}), false},
        {"the day after", esportata(D(2024, 4, 1), D(2024, 4, 30), {kStudio}), false},
        {"another database", esportata(D(2024, 3, 1), D(2024, 3, 31), {kSede}), false},
        {"renamed, same path",
         esportata(D(2024, 3, 1), D(2024, 3, 31), {{"Vecchio nome", "/srv/p.fdb"}}), true},
        {"among others", esportata(D(2024, 3, 5), D(2024, 3, 5), {kSede, kStudio}), true},
        // The same database however config.ini names it.
        {"another spelling", esportata(D(2024, 3, 1), D(2024, 3, 31), {{"S", "/srv/x/../p.fdb"}}),
         true},
        {"doubled slash", esportata(D(2024, 3, 1), D(2024, 3, 31), {{"S", "/srv//p.fdb"}}), true},
        {"through the local server",
         esportata(D(2024, 3, 1), D(2024, 3, 31), {{"S", "localhost:/srv/p.fdb"}}), true},
        {"a loopback address",
         esportata(D(2024, 3, 1), D(2024, 3, 31), {{"S", "127.1/3050:/srv/p.fdb"}}), true},
        {"the same single day", esportata(D(2024, 3, 5), D(2024, 3, 5), {kStudio}), true,
         D(2024, 3, 5), TDateTime(D(2024, 3, 5).value() + 0.75)},
    };
    // Each case compares one earlier export against Studio alone; the question must be empty
    // exactly when no overlap is found.
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        const auto s = esportazioniSovrapposte({c.prima}, {kStudio}, c.dal, c.al);
        EXPECT_EQ(s.size(), c.sovrapposta ? 1u : 0u);
        EXPECT_EQ(domandaGiaEsportato(s).empty(), !c.sovrapposta);
    }
    // The same period with periodoNoto false yields no overlap, so a record without a known period
    // is not matched.
    Esportazione senzaPeriodo = esportata(D(2024, 3, 1), D(2024, 3, 31), {kStudio});
    senzaPeriodo.periodoNoto = false;
    EXPECT_TRUE(
        esportazioniSovrapposte({senzaPeriodo}, {kStudio}, D(2024, 3, 1), D(2024, 3, 31)).empty());
}

TEST(Sovrapposizioni, TheQuestionNamesTheDaysTheDatabaseAndTheEarlierExport) {
    // The new period runs 15/03 to 15/04 against an earlier March export, so the question names
    // only the days in common, 15/03 to 31/03.
    const auto s = esportazioniSovrapposte({esportata(D(2024, 3, 1), D(2024, 3, 31), {kStudio})},
                                           {kStudio}, D(2024, 3, 15), D(2024, 4, 15));
    EXPECT_EQ(domandaGiaEsportato(s),
              "Il periodo dal 15/03/2024 al 31/03/2024 del database «Studio» è già stato "
              "esportato il 05/04/2024 alle 10:15:32 in /srv/esportazioni/050424/. Importare di "
              "nuovo gli stessi movimenti li registrerebbe due volte. Esportare comunque?");
}

// A nightly job re-exporting the month: the last three exports are named, the rest counted.
TEST(Sovrapposizioni, ManyEarlierExportsAreCountedBeyondTheLastThree) {
    // Five exports from 1 March to the 1st to 5th, at 01:00 to 05:00, each with two databases,
    // give 5 × 2 = 10 overlaps.
    std::vector<Esportazione> giornale;
    for (int giorno = 1; giorno <= 5; ++giorno)
        giornale.push_back(esportata(D(2024, 3, 1), D(2024, 3, giorno), {kStudio, kSede},
                                     "0" + std::to_string(giorno) + ":00:00"));
    const auto s =
        esportazioniSovrapposte(giornale, {kStudio, kSede}, D(2024, 3, 1), D(2024, 3, 31));
    ASSERT_EQ(s.size(), 10u);
    const std::string d = domandaGiaEsportato(s);
    // Per database the latest three exports are named and the rest counted, so Studio's 01:00
    // export is left out and 5 - 3 = 2 appear as "altre 2".
    EXPECT_EQ(d.find("alle 01:00:00"), std::string::npos) << d;
    EXPECT_NE(d.find("Il periodo dal 01/03/2024 al 05/03/2024 del database «Studio» è già stato "
                     "esportato il 05/04/2024 alle 05:00:00"),
              std::string::npos)
        << d;
    EXPECT_NE(d.find("«Sede2»"), std::string::npos) << d;
    EXPECT_NE(d.find("Lo stesso database ha altre 2 esportazioni precedenti"), std::string::npos)
        << d;
}

} // namespace
} // namespace ledrix
