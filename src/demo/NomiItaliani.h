#pragma once

#include <span>
#include <string_view>

namespace ledrix::demo {

// A municipality: name as the configuration database spells it, province, postal code and
// cadastral code (the four characters of a birthplace in a fiscal code).
struct Comune {
    std::string_view nome;
    std::string_view provincia;
    std::string_view cap;
    std::string_view codiceCatastale;
};

std::span<const std::string_view> cognomi();
std::span<const std::string_view> nomiMaschili();
std::span<const std::string_view> nomiFemminili();
std::span<const std::string_view> vie();
std::span<const Comune> comuni();
// Treatments of a dental practice with a typical price in euro.
struct Prestazione {
    std::string_view descrizione;
    int prezzo;
};
std::span<const Prestazione> prestazioni();

} // namespace ledrix::demo
