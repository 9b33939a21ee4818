/*
 * Keeps, per table, the highest RecId reached at the end of each database's turn, and maps a RecId
 * back to its database by searching those bounds.
 */
#include "tables/OrigineRighe.h"

#include "tables/MemTable.h"

#include <algorithm>
#include <variant>

namespace ledrix {

void OrigineRighe::fineDatabase(const std::vector<const TMemTable*>& tabelle) {
    for (const TMemTable* t : tabelle) {
        std::vector<std::int64_t>& limiti = limiti_[t];
        // Starting from the previous bound means a closed table, or one with no new rows, repeats
        // that bound, so the bounds never fall as lower_bound needs.
        std::int64_t massimo = limiti.empty() ? 0 : limiti.back();
        if (t->Active())
            for (int r = 0; r < t->RecordCount(); ++r) {
                const Value v = t->valueAt(r, 0);
                if (const auto* id = std::get_if<std::int64_t>(&v))
                    massimo = std::max(massimo, *id);
            }
        limiti.push_back(massimo);
    }
}

int OrigineRighe::database(const TMemTable& tabella, std::int64_t recId) const {
    const auto it = limiti_.find(&tabella);
    if (it == limiti_.end())
        return -1;
    const std::vector<std::int64_t>& limiti = it->second;
    // This finds the first bound at or above recId: with bounds {10, 25}, RecId 10 gives 0, 12
    // gives 1 and 30 gives -1.
    const auto primo = std::lower_bound(limiti.begin(), limiti.end(), recId);
    return primo == limiti.end() ? -1 : static_cast<int>(primo - limiti.begin());
}

} // namespace ledrix
