#pragma once

#include <cstdlib>

namespace ledrix::fuzz {

// A property every input must keep: the abort is what libFuzzer reports, with the input.
inline void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace ledrix::fuzz
