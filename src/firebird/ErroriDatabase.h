#pragma once

#include "platform/Errors.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ledrix {

// The engine refused a database file that another Ledrix Export of this machine (a second
// window, a batch run in progress) has open.
class EDatabaseAltroLedrix : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// The error of a failed client call: `testo` as the engine worded it, with the status
// vector's codes and operating-system error (`status` is an ISC_STATUS array).
EDatabaseError erroreDaStato(const std::intptr_t* status, std::string testo);

// Where a database error happened, as the operator knows the database:
// "Database «Studio» (/srv/Studio/PAZIENTI.GDB)".
std::string luogoDatabase(std::string_view etichetta, std::string_view nome);

// Italian lead-in for the causes an operator can fix (file missing, file held by the practice's
// server or another engine, server unreachable, wrong user or password, data locked by another
// user, a run stopped for no progress, a table or column missing, FIREBIRD or FIREBIRD_LOCK
// pointing nowhere); "" when the engine's text is all there is to say.
std::string causaErroreDatabase(const EDatabaseError& e);

// The error with the operator's message "<luogo>: <causa>. Dettagli: <engine text>". An error
// that already names its database comes back as it is.
EDatabaseError erroreConLuogo(std::string_view luogo, const EDatabaseError& e);

// Runs `azione`; a database error leaves it carrying `luogo`.
template <class F> decltype(auto) conLuogo(std::string_view luogo, F&& azione) {
    try {
        return azione();
    } catch (const EDatabaseError& e) {
        if (e.conLuogo)
            throw;
        throw erroreConLuogo(luogo, e);
    }
}

} // namespace ledrix
