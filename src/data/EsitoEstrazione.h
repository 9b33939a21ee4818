#pragma once

#include "platform/DateTime.h"
#include "tables/OrigineRighe.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ledrix {

// What one extraction found beside the rows it put in the working tables; the export reads
// it for its checks and its summary.
struct EsitoEstrazione {
    struct Periodo {
        TDateTime dal, al;
    };
    Periodo periodo;
    // The database each row of the working tables came from.
    OrigineRighe origineRighe;
    // Warnings that the summary of the export repeats.
    std::vector<std::string> avvisi;
    // The invoice number of each receipt (by RecId) as it was read: checked then against the
    // practice's invoices, or let through by the operator. A number changed since, or a
    // receipt added, is checked again before the export.
    std::map<std::int64_t, std::int64_t> fatturaIncassoLetta;
    // How many practice databases were left out (the operator chose not to export a database
    // with receipts not linked to invoices).
    int databaseSaltati = 0;
};

} // namespace ledrix
