/*
 * Formats Currency amounts as decimal text with a comma separator, working on the magnitude and
 * adding a minus sign in front when the amount is negative.
 */
#include "platform/CurrencyText.h"

#include <cstdint>
#include <stdexcept>

namespace ledrix {

namespace {

// Magnitude of a raw value without overflow for the most negative one.
std::uint64_t magnitude(std::int64_t raw) {
    return raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
}

} // namespace

std::string CurrToStr(Currency amount) {
    const std::uint64_t mag = magnitude(amount.raw());
    std::string text = std::to_string(mag / 10000);
    // Adding 10000 pads the fraction to four digits: raw 12345000 gives "1234" and "5000", which
    // is trimmed to "1234,5".
    std::string frac = std::to_string(mag % 10000 + 10000).substr(1);
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (!frac.empty())
        text += "," + frac;
    return amount.raw() < 0 ? "-" + text : text;
}

std::string CurrToStrF(Currency amount, int decimals) {
    if (decimals < 0 || decimals > 4)
        throw std::invalid_argument("CurrToStrF: decimals must be 0 to 4");
    std::uint64_t scale = 1;
    for (int i = decimals; i < 4; ++i)
        scale *= 10;
    std::uint64_t mag = magnitude(amount.raw());
    // For raw 20090 with 2 decimals, scale is 100, so 200 with remainder 90; 180 ≥ 100 makes it
    // 201, shown as "2,01".
    mag = mag / scale + (mag % scale * 2 >= scale ? 1 : 0); // half away from zero
    std::uint64_t unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    std::string text = std::to_string(mag / unit);
    if (decimals > 0)
        text += "," + std::to_string(mag % unit + unit).substr(1);
    // A negative amount that rounds to zero is shown without its sign.
    return amount.raw() < 0 && mag != 0 ? "-" + text : text;
}

} // namespace ledrix
