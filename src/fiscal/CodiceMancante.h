#pragma once

#include <string_view>

namespace ledrix {

// A fiscal code that is empty or only blanks is a missing code: two such codes name nobody,
// so they never match each other, never link a movement to a customer and never make a
// movement complete.
// Blanks are control characters and spaces (codes up to 32), as Trim drops them.
inline bool codiceMancante(std::string_view codice) {
    for (const char c : codice)
        if (static_cast<unsigned char>(c) > 32)
            return false;
    return true;
}

} // namespace ledrix
