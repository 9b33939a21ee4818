#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace ledrix {

class TMemTable;

// The practice database each row of a working table came from. The extraction reads the
// databases one after the other and only appends rows, each with a RecId above all before
// it: the rows of database i are those whose RecId is above the bound of database i - 1 and
// not above its own. Rows keep their RecId when sorted or edited in the grid.
class OrigineRighe {
public:
    void azzera() { limiti_.clear(); }
    // After the turn of the next database of the extraction: the RecId each table reached.
    void fineDatabase(const std::vector<const TMemTable*>& tabelle);
    // Index in listDB of the database that added the row `recId` of `tabella`; -1 when none
    // did (no extraction, or a row added afterwards).
    int database(const TMemTable& tabella, std::int64_t recId) const;

private:
    std::map<const TMemTable*, std::vector<std::int64_t>> limiti_;
};

} // namespace ledrix
