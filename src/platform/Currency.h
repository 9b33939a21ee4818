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

} // namespace ledrix
