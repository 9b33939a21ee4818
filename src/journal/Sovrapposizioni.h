#pragma once

#include "journal/Giornale.h"
#include "platform/DateTime.h"

#include <string>
#include <vector>

namespace ledrix {

// An earlier export that already holds days of the period about to be extracted.
struct Sovrapposizione {
    DatabaseEsportato database;      // as config.ini names it now
    TDateTime dal, al;               // the days in common
    std::string data, ora, cartella; // when and where the earlier export went
};

// The exports of `giornale` that hold days of [dal, al] (whole days) of one of `database`,
// the same database however config.ini names it (stessoDatabase): for each database in its
// order, its earlier exports from the oldest.
std::vector<Sovrapposizione> esportazioniSovrapposte(const std::vector<Esportazione>& giornale,
                                                     const std::vector<DatabaseEsportato>& database,
                                                     TDateTime dal, TDateTime al);

// "Il periodo dal … al … del database «…» è già stato esportato il … alle … in …. Importare
// di nuovo gli stessi movimenti li registrerebbe due volte. Esportare comunque?", one
// sentence per earlier export (the last three of each database); empty without any.
std::string domandaGiaEsportato(const std::vector<Sovrapposizione>& sovrapposizioni);

} // namespace ledrix
