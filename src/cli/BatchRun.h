#pragma once

#include "cli/Options.h"
#include "platform/DateTime.h"

#include <iosfwd>

namespace ledrix::cli {

// Extraction and export of every configured practice database without a window (EstraiDati
// with Azione 0). On success prints one line per file written ("path: N righe") on `out`
// and returns 0; on any error prints its text on `err` and returns 1; a range whose first
// day follows its last returns 2. `oggi` is the day the default period is computed from.
int eseguiBatch(const BatchOptions& options, std::ostream& out, std::ostream& err, TDateTime oggi);

} // namespace ledrix::cli
