#pragma once

#include "platform/Currency.h"

#include <string>

namespace ledrix {

// Shortest plain text of an amount, exact for every value: integer part, then "," and the
// fractional digits without trailing zeros when there are any; "-" before a negative amount.
// 1234.5678 gives "1234,5678", 45.5 gives "45,5", 122 gives "122".
std::string CurrToStr(Currency amount);

// Fixed-point text with `decimals` (0 to 4) decimals, "," as separator, no grouping; the
// amount is rounded half away from zero. 1234.565 with 2 decimals gives "1234,57".
std::string CurrToStrF(Currency amount, int decimals = 2);

} // namespace ledrix
