/*
 * Finds the earlier exports in the journal that overlap a period for the same database, and builds
 * the question asked before exporting again. esportazioniSovrapposte emits its matches database by
 * database. domandaGiaEsportato relies on that grouping to trim each database's run and count the
 * rest.
 */
#include "journal/Sovrapposizioni.h"

#include "config/DatabaseDoppi.h"

#include <algorithm>

namespace ledrix {

namespace {

// Sentences of one database beyond these are counted, not listed.
constexpr std::size_t kFrasiPerDatabase = 3;

} // namespace

std::vector<Sovrapposizione> esportazioniSovrapposte(const std::vector<Esportazione>& giornale,
                                                     const std::vector<DatabaseEsportato>& database,
                                                     TDateTime dal, TDateTime al) {
    // Both ends become whole days, so a period ending at some hour of a day still covers the whole
    // day.
    dal = dal.datePart();
    al = al.datePart();
    std::vector<Sovrapposizione> out;
    for (const DatabaseEsportato& d : database) {
        for (const Esportazione& e : giornale) {
            // Exports with no known period never count. Two periods overlap unless one ends before
            // the other begins.
            if (!e.periodoNoto || e.dal > al || dal > e.al)
                continue;
            const bool stesso =
                std::any_of(e.database.begin(), e.database.end(), [&](const DatabaseEsportato& x) {
                    return stessoDatabase(x.percorso, d.percorso);
                });
            // The days in common run from the later start to the earlier end: 1–31 March against
            // 15 March–10 April gives 15–31 March.
            if (stesso)
                out.push_back(
                    {d, std::max(dal, e.dal), std::min(al, e.al), e.data, e.ora, e.cartella});
        }
    }
    return out;
}

std::string domandaGiaEsportato(const std::vector<Sovrapposizione>& s) {
    if (s.empty())
        return {};
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        // The earlier exports of one database stand together.
        std::size_t fine = i;
        // Consecutive entries with the same path form one database's run, as
        // esportazioniSovrapposte emits them together.
        while (fine < s.size() && s[fine].database.percorso == s[i].database.percorso)
            ++fine;
        // Only the last three of a run are written out. With 5 matches, the 2 oldest are only
        // counted.
        const std::size_t tralasciate =
            fine - i > kFrasiPerDatabase ? fine - i - kFrasiPerDatabase : 0;
        for (std::size_t k = i + tralasciate; k < fine; ++k) {
            const Sovrapposizione& x = s[k];
            out += "Il periodo dal " + DateToStr(x.dal) + " al " + DateToStr(x.al) +
                   " del database «" + x.database.etichetta + "» è già stato esportato il " +
                   x.data + " alle " + x.ora + " in " + x.cartella + ". ";
        }
        if (tralasciate > 0)
            out += "Lo stesso database ha altre " + std::to_string(tralasciate) +
                   " esportazioni precedenti di giorni di questo periodo. ";
        i = fine;
    }
    return out + "Importare di nuovo gli stessi movimenti li registrerebbe due volte. "
                 "Esportare comunque?";
}

} // namespace ledrix
