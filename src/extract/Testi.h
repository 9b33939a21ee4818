#pragma once

#include "firebird/Firebird.h"
#include "platform/DateTime.h"

#include <string>
#include <string_view>

namespace ledrix {

// The year of a date as four digits, as Esercizio and partita carry it.
inline std::string Anno4(TDateTime d) {
    std::string y = std::to_string(d.year());
    if (y.size() < 4)
        y.insert(0, 4 - y.size(), '0');
    return y;
}

// A text parameter; an empty text is sent as null (a document without a linked customer
// matches nothing).
inline void ImpostaTestoONull(FbDsql& q, std::string_view name, const std::string& text) {
    if (text.empty())
        q.setParamNull(name);
    else
        q.setParamText(name, text);
}

} // namespace ledrix
