#pragma once

#include "journal/TotaliFile.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ledrix {

// Reports one fault of a line: the 1-based column where it is, and what is wrong (Italian).
using SegnalaDifetto = std::function<void(std::size_t colonna, const std::string& testo)>;

// Checks one line of an export file of kind `tipo` (its bytes without the CR LF) against its
// layout: only Windows-1252 characters, a length the layout has, digits in the numeric
// fields, real dates and periods, the letters and signs that the layout allows.
void controllaRiga(TipoFile tipo, std::string_view riga, const SegnalaDifetto& difetto);

} // namespace ledrix
