#include "platform/Currency.h"

#include <cmath>

namespace ledrix {

Currency Currency::fromDouble(double value) {
    return fromRaw(static_cast<std::int64_t>(std::llround(value * 10000.0)));
}

} // namespace ledrix
