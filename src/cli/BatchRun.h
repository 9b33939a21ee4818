#pragma once

#include "cli/Options.h"
#include "platform/DateTime.h"

#include <iosfwd>

namespace ledrix::cli {

// Extraction and export of every configured practice database without a window (estrai, then
// esporta), holding the export folder for the whole run. On success prints one
// line per file written ("path: N righe"), then the summary of the export, on `out` and
// returns 0 ("Nessun movimento nel periodo" on `err` when every file is empty). Returns 1 on
// any error, with its text on `err`, and when every database was left out ("Nessun database
// esportato"): nothing is then written and the previous files stay. Returns 2 for settings
// that would export somewhere wrong and for a range whose first day follows its last. A
// signal (SIGINT, SIGTERM, SIGHUP; Ctrl+C or a closed console on Windows) before the files
// are replaced stops the run with "Esportazione interrotta" and 3 (kCodiceInterruzione): the
// previous files stay whole and no temporary file is left. Returns kUscitaDatiDaCorreggere (4)
// when the practice's data would give a wrong or incomplete export (nothing is then written).
// Whatever the outcome, a first line (time, version, config.ini, period) and a last line (exit
// code and its meaning) go to `err` and to the log beside config.ini (TracciaEsecuzione);
// `options.silenzioso` leaves `out` empty and `err` to warnings and errors, the log still
// gets both lines. `oggi` is the day the default period is computed from.
int eseguiBatch(const BatchOptions& options, std::ostream& out, std::ostream& err, TDateTime oggi);

} // namespace ledrix::cli
