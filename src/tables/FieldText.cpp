/*
 * Converts field values to and from the texts that the working tables show. UTF-8 text is cut by
 * code points, and dates print with a time only when it is not midnight. Amounts are a fixed-point
 * raw integer with four decimals, where raw 10000 is 1. The parsers accept surrounding spaces and,
 * on failure, return false without writing `out`. They share trimBlanks and digitsOnly, and both
 * amount printers take the magnitude in a way that cannot overflow for the most negative raw
 * value.
 */
#include "tables/FieldText.h"

#include <cstdio>
#include <cstdlib>

namespace ledrix {

namespace {

// Trims only the space character; tabs and other whitespace stay.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

bool digitsOnly(std::string_view s) {
    // Empty text is not digits, so "" and a lone sign are rejected by the parsers.
    if (s.empty())
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::string cutToChars(std::string_view text, int n) {
    if (n <= 0)
        return {};
    // No more bytes than characters allowed: nothing to cut.
    if (text.size() <= static_cast<std::size_t>(n))
        return std::string(text);
    std::size_t i = 0;
    int chars = 0;
    // Steps over one lead byte and its continuation bytes per character. For "àbc" (C3 A0 62 63)
    // with n = 1 it passes C3 and A0, counts 1 character, then returns the first 2 bytes; text
    // with fewer than n characters comes back whole.
    while (i < text.size()) {
        if (chars == n)
            return std::string(text.substr(0, i));
        ++i;
        // Continuation bytes belong to the character just started.
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
        ++chars;
    }
    return std::string(text);
}

std::string dateTimeText(TDateTime v) {
    int h, m, s, ms;
    v.decodeTime(h, m, s, ms);
    // A time of exactly midnight prints as the date alone, so in text such a DateTime cannot be
    // told from a Date.
    if (h == 0 && m == 0 && s == 0 && ms == 0)
        return DateToStr(v);
    char buf[16];
    // Milliseconds are dropped from the text.
    std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", h, m, s);
    return DateToStr(v) + buf;
}

std::string amountText(Currency v) {
    const std::int64_t raw = v.raw();
    // Takes the magnitude as -(raw+1)+1 in unsigned arithmetic, so the most negative int64 does
    // not overflow.
    const std::uint64_t mag =
        raw < 0 ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : static_cast<std::uint64_t>(raw);
    std::string out = raw < 0 ? "-" : "";
    out += std::to_string(mag / 10000);
    std::uint64_t frac = mag % 10000;
    if (frac != 0) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04llu", static_cast<unsigned long long>(frac));
        std::string f = buf;
        // Trims trailing zeros: raw 455000 gives whole part 45 and decimals "5000", shown as
        // "45,5"; raw 500 gives "0500", shown as "0,05".
        while (f.back() == '0')
            f.pop_back();
        out += "," + f;
    }
    return out;
}

std::string amountEditText(Currency v) {
    const std::int64_t raw = v.raw();
    const std::uint64_t mag =
        raw < 0 ? static_cast<std::uint64_t>(-(raw + 1)) + 1 : static_cast<std::uint64_t>(raw);
    // Rounds the magnitude to cents with half away from zero: raw 12345 gives 12395/100 = 123,
    // "1,23"; raw 12350 gives "1,24". The minus sign appears only when the cents are nonzero, so
    // raw -40 prints "0,00".
    const std::uint64_t cents = (mag + 50) / 100;
    char buf[8];
    std::snprintf(buf, sizeof buf, ",%02llu", static_cast<unsigned long long>(cents % 100));
    return (raw < 0 && cents != 0 ? "-" : "") + std::to_string(cents / 100) + buf;
}

bool parseInteger(std::string_view text, std::int64_t& out) {
    std::string_view s = trimBlanks(text);
    bool neg = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    // At most 18 digits, so v*10+d stays inside int64.
    if (!digitsOnly(s) || s.size() > 18)
        return false;
    std::int64_t v = 0;
    for (const char c : s)
        v = v * 10 + (c - '0');
    out = neg ? -v : v;
    return true;
}

bool parseAmount(std::string_view text, Currency& out) {
    std::string_view s = trimBlanks(text);
    bool neg = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        neg = s.front() == '-';
        s.remove_prefix(1);
    }
    // Splits at the first ',' or '.'. A second separator lands in the decimals and fails the digit
    // check; "5," fails, ",5" is 0,5, and "" or "-" fail.
    const std::size_t sep = s.find_first_of(",.");
    std::string_view whole = s.substr(0, sep);
    std::string_view frac = sep == std::string_view::npos ? std::string_view{} : s.substr(sep + 1);
    if (whole.empty() && frac.empty())
        return false;
    // At most 14 whole digits, so multiplying by 10000 stays inside int64.
    if ((!whole.empty() && !digitsOnly(whole)) || whole.size() > 14)
        return false;
    if (sep != std::string_view::npos && (!digitsOnly(frac) || frac.size() > 4))
        return false;
    std::int64_t raw = 0;
    for (const char c : whole)
        raw = raw * 10 + (c - '0');
    raw *= 10000;
    // The decimal digits weigh 1000, 100, 10 and 1 in raw units: "12,5" gives 120000 + 5000 =
    // 125000.
    std::int64_t scale = 1000;
    for (const char c : frac) {
        raw += (c - '0') * scale;
        scale /= 10;
    }
    out = Currency::fromRaw(neg ? -raw : raw);
    return true;
}

bool parseDateTime(std::string_view text, TDateTime& out) {
    std::string_view s = trimBlanks(text);
    const std::size_t space = s.find(' ');
    TDateTime date;
    // The date is the text before the first space, read by TryStrToDate; text without a space is a
    // date alone.
    if (!TryStrToDate(s.substr(0, space), date))
        return false;
    if (space == std::string_view::npos) {
        out = date;
        return true;
    }
    std::string_view t = trimBlanks(s.substr(space + 1));
    int parts[3] = {0, 0, 0};
    int n = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = t.find(':', start);
        const std::string_view p = t.substr(
            start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        // Allows at most three parts of one or two digits each; an empty part, as in "9:" or
        // "9::05", fails.
        if (n == 3 || !digitsOnly(p) || p.size() > 2)
            return false;
        parts[n++] = std::atoi(std::string(p).c_str());
        if (colon == std::string_view::npos)
            break;
        start = colon + 1;
    }
    // Hour and minute are required and seconds default to 0; for example "9:05" adds 32700/86400
    // of a day.
    if (n < 2 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59)
        return false;
    out = TDateTime(date.value() + (parts[0] * 3600.0 + parts[1] * 60.0 + parts[2]) / 86400.0);
    return true;
}

} // namespace ledrix
