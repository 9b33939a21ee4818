#pragma once

#include "cli/Options.h"

#include <iosfwd>

namespace ledrix::cli {

// `--verifica CARTELLA`: checks the export folder (journal of exports beside config.ini) and
// prints one line per fault, the notes and the outcome on `out`. Writes nothing. Returns 0
// when every file is sound, 1 when anything is not or the check could not be made (its
// reason on `err`).
int eseguiVerifica(const VerificaOptions& options, std::ostream& out, std::ostream& err);

} // namespace ledrix::cli
