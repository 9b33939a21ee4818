// The integer conversions of the program and of config.ini, checked against std::from_chars.
#include "FuzzCheck.h"
#include "platform/Convert.h"
#include "platform/Errors.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

using namespace ledrix;
using fuzz::check;

namespace {

// Plain decimal: optional sign, digits only.
bool plainDecimal(std::string_view s) {
    // An optional single sign followed by one or more ASCII digits; "", "-" and text with spaces
    // are all false.
    if (!s.empty() && (s[0] == '+' || s[0] == '-'))
        s.remove_prefix(1);
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// std::from_chars rejects a leading '+', so it is dropped first. The result is true only when the
// whole text is consumed without overflow: "+12" gives 12, while "99999999999" fails for 32 bits.
template <class T> bool reference(std::string_view s, T& out) {
    if (!s.empty() && s[0] == '+')
        s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    std::int32_t v32 = 0;
    std::int64_t v64 = 0;
    const bool ok32 = TryStrToInt(text, v32);
    const bool ok64 = TryStrToInt64(text, v64);
    // Hexadecimal wraps at the width of the type ("$FFFFFFFF" is -1 as 32 bits): only
    // decimal text must give the same value at both widths.
    if (ok32 && text.find_first_of("$xX") == std::string_view::npos)
        check(ok64 && v64 == v32);
    // StrToInt must agree with TryStrToInt: the same value when the parse succeeds, EConvertError
    // when it fails.
    try {
        check(StrToInt(text) == v32 && ok32);
    } catch (const EConvertError&) {
        check(!ok32);
    }
    // The default 12345 comes back exactly when the 32-bit parse fails.
    check(StrToIntDef(text, 12345) == (ok32 ? v32 : 12345));

    // Only leading spaces are stripped, so " 42" is checked as "42"; text with trailing spaces
    // skips the reference check.
    std::string_view trimmed = text;
    while (!trimmed.empty() && trimmed.front() == ' ')
        trimmed.remove_prefix(1);
    if (plainDecimal(trimmed)) {
        std::int32_t r32 = 0;
        std::int64_t r64 = 0;
        check(ok32 == reference(trimmed, r32) && (!ok32 || r32 == v32));
        check(ok64 == reference(trimmed, r64) && (!ok64 || r64 == v64));
    }

    std::int32_t ini = 0;
    const bool okIni = TryParseIniInteger(text, ini);
    // The ini parse is compared on the untrimmed text, so a leading space keeps it out of this
    // check.
    if (plainDecimal(text)) {
        std::int32_t r = 0;
        check(okIni == reference(text, r) && (!okIni || r == ini));
    }
    // With a 0x prefix, the digits are read as unsigned 32-bit hex and cast, so "0xFFFFFFFF" must
    // read as -1.
    if (okIni && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        std::uint32_t r = 0;
        const auto res = std::from_chars(text.data() + 2, text.data() + text.size(), r, 16);
        check(res.ec == std::errc() && res.ptr == text.data() + text.size() &&
              static_cast<std::int32_t>(r) == ini);
    }
    return 0;
}
