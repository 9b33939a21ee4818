#pragma once

#include <cstdint>
#include <string_view>

namespace ledrix {

// Text to integer as the program's conversions expect: leading blanks allowed, an optional
// sign, decimal digits or hexadecimal after "$" or "0x"; nothing may follow the digits.
bool TryStrToInt(std::string_view text, std::int32_t& out);
bool TryStrToInt64(std::string_view text, std::int64_t& out);
// Throw EConvertError "«<text>» non è un numero intero".
std::int32_t StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
std::int32_t StrToIntDef(std::string_view text, std::int32_t def);

// An integer value of config.ini (already trimmed): decimal with an optional sign, or
// hexadecimal after a "0x" prefix in either letter case (up to 8 digits, read as 32 bits).
bool TryParseIniInteger(std::string_view text, std::int32_t& out);

} // namespace ledrix
