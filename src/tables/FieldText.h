#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ledrix {

// Texts of field values as the working tables read and write them (Italian conventions).

// The first `n` characters (code points) of a UTF-8 text.
std::string cutToChars(std::string_view text, int n);

// Date alone when the time of day is 0, otherwise "dd/mm/yyyy hh:nn:ss".
std::string dateTimeText(TDateTime v);
// Shortest form: 122, 45,5, 0,05, 1234,5678 (no grouping).
std::string amountText(Currency v);
// Fixed with two decimals, "," separator, no grouping: 1234,50; rounded half away from zero.
std::string amountEditText(Currency v);

// Parsers; false when the text is not a value of that kind. Surrounding blanks are allowed.
bool parseInteger(std::string_view text, std::int64_t& out);
// Decimal separator "," (or "."), optional sign, at most four decimals.
bool parseAmount(std::string_view text, Currency& out);
// d/m/yyyy with an optional time h:n[:s].
bool parseDateTime(std::string_view text, TDateTime& out);

} // namespace ledrix
