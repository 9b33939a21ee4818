#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ledrix {

class TConfigurazione;

// Control characters (C0, DEL, C1, line and paragraph separators) each become one space, so
// that a text never breaks the fixed-width line it is written into.
std::string senzaCaratteriDiControllo(std::string_view text);

// One fixed-width line of an export file, built field by field from left to right. Every
// field is formatted on its own, so a long value is cut and never spills into the next one.
class RigaTracciato {
public:
    // Text, left-aligned, space-filled.
    RigaTracciato& testo(int width, std::string_view text);
    // Text, right-aligned, zero-filled (a long text keeps its leading characters).
    RigaTracciato& zeri(int width, std::string_view text);
    RigaTracciato& zeri(int width, std::int64_t number);
    RigaTracciato& spazi(int width);
    // Year, month, day: 8 characters.
    RigaTracciato& data(TDateTime date);
    // Year and month of the date: 6 characters.
    RigaTracciato& periodo(TDateTime date);
    // Magnitude in 13 integer and 2 decimal digits, then the one-character suffix.
    RigaTracciato& importo(Currency amount, std::string_view suffix);

    const std::string& str() const { return text_; }
    std::string take() { return std::move(text_); }

private:
    std::string text_;
};

// The sign rule of every amount field: zero counts as positive.
inline bool positivo(Currency amount) {
    return amount >= Currency();
}
inline std::string_view segno(Currency amount, std::string_view seZeroOPositivo,
                              std::string_view seNegativo) {
    return positivo(amount) ? seZeroOPositivo : seNegativo;
}

// FTipoMovimentoFattura for zero or positive amounts, FTipoMovimentoNotaDiCredito otherwise.
const std::string& tipoMovimento(Currency amount, const TConfigurazione& cfg);
// FFiliale, or FFilialeEnte for a paying body.
const std::string& filiale(bool ente, const TConfigurazione& cfg);
// "01" for movements dated before FDataAttivazione (date parts compared, so the activation
// day itself takes the setting); otherwise FFilialePartita, or FFilialePartitaEnte for a
// paying body.
std::string filialePartita(TDateTime data, bool ente, const TConfigurazione& cfg);

} // namespace ledrix
