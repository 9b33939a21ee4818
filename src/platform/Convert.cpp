/*
 * Parses integer text for the program's conversions and for config.ini values. tryParse strips
 * leading spaces and a sign, then passes the digits to parseDecimal, bounded by the type's range,
 * or to parseHex, bounded by its bit width. The throwing and defaulting wrappers are built on
 * TryStrToInt and TryStrToInt64. TryParseIniInteger uses the same two digit readers with stricter
 * syntax: no blanks, no "$" or "x" prefix, and no sign before hexadecimal.
 */
#include "platform/Convert.h"

#include "platform/Errors.h"

#include <limits>
#include <string>

namespace ledrix {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decimal digits into a magnitude no larger than `limit`.
bool parseDecimal(std::string_view s, std::uint64_t limit, std::uint64_t& out) {
    if (s.empty())
        return false;
    std::uint64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return false;
        const unsigned d = static_cast<unsigned>(c - '0');
        // The check comes before the multiplication, so v*10+d never passes limit: with limit
        // 2147483647, v 214748364 accepts d 7 but not 8.
        if (v > (limit - d) / 10)
            return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

// Hexadecimal digits, at most `maxDigits` significant ones.
bool parseHex(std::string_view s, int maxBits, std::uint64_t& out) {
    if (s.empty())
        return false;
    std::uint64_t v = 0;
    for (const char c : s) {
        const int d = hexValue(c);
        if (d < 0)
            return false;
        // A digit is rejected once the value already fills the top four bits, so 32 bits allow 8
        // significant digits, while leading zeros cost nothing.
        if (maxBits < 64 && (v >> (maxBits - 4)) != 0)
            return false;
        if (maxBits == 64 && (v >> 60) != 0)
            return false;
        v = (v << 4) | static_cast<unsigned>(d);
    }
    out = v;
    return true;
}

template <class T> bool tryParse(std::string_view text, T& out) {
    // The value bits plus the sign bit: 32 for int32, 64 for int64.
    constexpr int bits = std::numeric_limits<T>::digits + 1;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view rest = text.substr(i);
    std::uint64_t mag = 0;
    // A lone leading "x" starts hexadecimal as "$" does.
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        if (!parseHex(rest.substr(1), bits, mag))
            return false;
    } else if (rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        if (!parseHex(rest.substr(2), bits, mag))
            return false;
    } else {
        const std::uint64_t limit =
            static_cast<std::uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1u : 0u);
        if (!parseDecimal(rest, limit, mag))
            return false;
        out = negative ? static_cast<T>(0 - mag) : static_cast<T>(mag);
        return true;
    }
    // Hexadecimal covers the whole unsigned range and wraps into the signed one.
    using U = std::make_unsigned_t<T>;
    const U u = static_cast<U>(mag);
    // For int32, "$FFFFFFFF" gives -1, and "-$1" gives -1 as well.
    out = static_cast<T>(negative ? static_cast<U>(0 - u) : u);
    return true;
}

[[noreturn]] void notInteger(std::string_view text) {
    throw EConvertError("«" + std::string(text) + "» non è un numero intero");
}

} // namespace

bool TryStrToInt(std::string_view text, std::int32_t& out) {
    return tryParse(text, out);
}
bool TryStrToInt64(std::string_view text, std::int64_t& out) {
    return tryParse(text, out);
}

std::int32_t StrToInt(std::string_view text) {
    std::int32_t v = 0;
    if (!TryStrToInt(text, v))
        notInteger(text);
    return v;
}

std::int64_t StrToInt64(std::string_view text) {
    std::int64_t v = 0;
    if (!TryStrToInt64(text, v))
        notInteger(text);
    return v;
}

std::int32_t StrToIntDef(std::string_view text, std::int32_t def) {
    std::int32_t v = 0;
    return TryStrToInt(text, v) ? v : def;
}

bool TryParseIniInteger(std::string_view text, std::int32_t& out) {
    std::uint64_t mag = 0;
    // "0x" with no digits takes the decimal path and fails there.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (!parseHex(text.substr(2), 32, mag))
            return false;
        // The digits are read as unsigned 32 bits, so "0xFFFFFFFF" gives -1.
        out = static_cast<std::int32_t>(static_cast<std::uint32_t>(mag));
        return true;
    }
    bool negative = false;
    std::string_view digits = text;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
    if (!parseDecimal(digits, limit, mag))
        return false;
    // The negation goes through int64, so negating 2147483648 does not overflow.
    out = negative ? static_cast<std::int32_t>(0 - static_cast<std::int64_t>(mag))
                   : static_cast<std::int32_t>(mag);
    return true;
}

} // namespace ledrix
