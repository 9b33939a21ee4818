#pragma once

#include "platform/DateTime.h"

#include <string>

namespace ledrix {

// Year, month, day: 5 March 2024 gives "20240305". The year is not padded.
std::string DataAAAAMMGG(TDateTime date);

// Day, month, two-digit year: 5 March 2024 gives "050324".
std::string DataGGMMAA(TDateTime date);

} // namespace ledrix
