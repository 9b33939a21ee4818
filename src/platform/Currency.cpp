#include "platform/Currency.h"

#include "platform/Errors.h"

#include <charconv>
#include <cmath>

namespace ledrix {

namespace {

// 2^63: the scaled amount must stay below it to fit the 64-bit integer.
constexpr double kLimiteScalato = 9223372036854775808.0;

std::string testoDouble(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    std::string s(buf, r.ptr);
    for (char& c : s)
        if (c == '.')
            c = ',';
    return s;
}

} // namespace

Currency Currency::fromDouble(double value) {
    // Checked before scaling: out of range, llround would give a wrapped, wrong amount.
    const double scalato = value * 10000.0;
    if (!(std::fabs(scalato) < kLimiteScalato))
        throw EConvertError("importo " + testoDouble(value) +
                            " fuori dall'intervallo degli importi (massimo 922337203685477,5807)");
    return fromRaw(static_cast<std::int64_t>(std::llround(scalato)));
}

} // namespace ledrix
