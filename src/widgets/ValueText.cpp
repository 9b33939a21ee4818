#include "widgets/ValueText.h"

#include "tables/FieldText.h"

#include <cstdint>

namespace ledrix {

namespace {

// Written from the right into a small buffer: a year of amounts is formatted for every
// column fit, so no stream and no allocation beyond the result.
std::string groupedAmountUtf8(Currency c) {
    const std::int64_t raw = c.raw();
    // Rounded half away from zero without adding to `raw`, which may be at its limit.
    const std::int64_t rest100 = raw % 100;
    const std::int64_t cents = raw / 100 + (rest100 >= 50 ? 1 : rest100 <= -50 ? -1 : 0);
    std::uint64_t rest = cents < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(cents)
                                   : static_cast<std::uint64_t>(cents);
    char buf[40];
    char* p = buf + sizeof buf;
    const auto digit = [&] {
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
    };
    digit();
    digit();
    *--p = ',';
    for (int n = 0; n == 0 || rest > 0; ++n) {
        if (n > 0 && n % 3 == 0)
            *--p = '.';
        digit();
    }
    if (cents < 0)
        *--p = '-';
    return std::string(p, static_cast<std::size_t>(buf + sizeof buf - p));
}

} // namespace

std::string displayTextUtf8(const Value& v, FieldType type) {
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return std::to_string(*i);
    if (const auto* d = std::get_if<TDateTime>(&v))
        return type == FieldType::DateTime ? dateTimeText(*d) : DateToStr(*d);
    if (const auto* c = std::get_if<Currency>(&v))
        return groupedAmountUtf8(*c);
    return {};
}

QString displayText(const Value& v, FieldType type) {
    if (const auto* s = std::get_if<std::string>(&v))
        return QString::fromStdString(*s);
    return QString::fromStdString(displayTextUtf8(v, type));
}

QString groupedAmountText(Currency c) {
    return QString::fromStdString(groupedAmountUtf8(c));
}

} // namespace ledrix
