#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace ledrix {

// Fixed-point amount: the stored integer is the amount times 10000. Sums and differences
// are exact.
class Currency {
public:
    constexpr Currency() = default;

    static constexpr Currency fromRaw(std::int64_t raw) {
        Currency c;
        c.raw_ = raw;
        return c;
    }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(units * 10000); }
    // Rounds to the nearest 1/10000 (halves away from zero); database doubles such as
    // 1234.5599999999999 become 1234.56 exactly. A value beyond the range of the type (or
    // not a number) throws EConvertError.
    static Currency fromDouble(double value);

    constexpr std::int64_t raw() const { return raw_; }
    double toDouble() const { return static_cast<double>(raw_) / 10000.0; }

    constexpr Currency operator+(Currency o) const { return fromRaw(raw_ + o.raw_); }
    constexpr Currency operator-(Currency o) const { return fromRaw(raw_ - o.raw_); }
    constexpr Currency operator-() const { return fromRaw(-raw_); }
    constexpr Currency& operator+=(Currency o) {
        raw_ += o.raw_;
        return *this;
    }
    constexpr Currency& operator-=(Currency o) {
        raw_ -= o.raw_;
        return *this;
    }
    friend constexpr auto operator<=>(Currency, Currency) = default;
    friend constexpr bool operator==(Currency, Currency) = default;

private:
    std::int64_t raw_ = 0;
};

// To the nearest cent, halves away from zero: 2.009 gives 2.01, 752.001 gives 752.00, -0.005
// gives -0.01. An amount already in cents is returned as it is.
constexpr Currency alCentesimo(Currency c) {
    const std::int64_t r = c.raw();
    const std::int64_t resto = r % 100;
    if (resto == 0)
        return c;
    const std::int64_t base = r - resto;
    // At the very ends of the range the cent away from zero does not exist: towards zero.
    if (resto >= 50 && base <= INT64_MAX - 100)
        return Currency::fromRaw(base + 100);
    if (resto <= -50 && base >= INT64_MIN + 100)
        return Currency::fromRaw(base - 100);
    return Currency::fromRaw(base);
}

} // namespace ledrix
