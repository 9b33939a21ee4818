#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"
// senzaCaratteriDiControllo, which the list files share.
#include "platform/Utf8.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ledrix {

class TConfigurazione;

// The document a movement line belongs to: fields 1 and 6 to 10 of the line.
struct DocumentoMovimento {
    std::int64_t riga = 0; // the line's own number (document or progressive)
    TDateTime data{};      // registration and document date
    std::string_view filiale{};
    std::int64_t numero = 0;
    std::string_view descrizione{};
};

// The open-item reference after the amount (29 characters); an absent part is blanks.
struct RiferimentoPartita {
    std::optional<std::int64_t> riferimento{}; // 7 digits
    std::string_view riga{};                   // 3
    std::string_view esercizio{};              // 4
    std::optional<std::int64_t> numero{};      // 7 digits
    std::string_view tipoMovimento{};          // 3
    std::string_view filiale{};                // 2
};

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
    RigaTracciato& partita(const RiferimentoPartita& riferimento);

    const std::string& str() const { return text_; }
    std::string take() { return std::move(text_); }

private:
    RigaTracciato& campo(int width, std::string_view text, char fill, bool rightAligned);

    std::string text_;
};

// Fields 1 to 10 of a movement line: number, record type (FTipoRecordFattura for every
// kind), movement type, ledger account, customer account, then the document's fields.
RigaTracciato rigaMovimento(const TConfigurazione& cfg, const DocumentoMovimento& documento,
                            std::string_view tipoMovimento, std::string_view conto,
                            std::string_view cliente);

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
