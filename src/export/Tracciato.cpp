#include "export/Tracciato.h"

#include "config/TConfigurazione.h"
#include "export/Formatters.h"

namespace ledrix {

namespace {
constexpr int kCifreIntere = 13;
constexpr int kDecimali = 2;
} // namespace

std::string senzaCaratteriDiControllo(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F) {
            out += ' ';
        } else if (c == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            out += ' '; // U+0080..U+009F
            ++i;
        } else if (c == 0xE2 && i + 2 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   (static_cast<unsigned char>(text[i + 2]) == 0xA8 ||
                    static_cast<unsigned char>(text[i + 2]) == 0xA9)) {
            out += ' '; // U+2028, U+2029
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

RigaTracciato& RigaTracciato::testo(int width, std::string_view text) {
    text_ += FormattaCampo(width, senzaCaratteriDiControllo(text), ' ', false);
    return *this;
}

RigaTracciato& RigaTracciato::zeri(int width, std::string_view text) {
    text_ += FormattaCampo(width, senzaCaratteriDiControllo(text), '0', true);
    return *this;
}

RigaTracciato& RigaTracciato::zeri(int width, std::int64_t number) {
    return zeri(width, std::to_string(number));
}

RigaTracciato& RigaTracciato::spazi(int width) {
    text_.append(static_cast<std::size_t>(width), ' ');
    return *this;
}

RigaTracciato& RigaTracciato::data(TDateTime date) {
    // Eight characters for every year from 1000 to 9999; the padding only guards the width.
    text_ += FormattaCampo(8, DataAAAAMMGG(date), ' ', false);
    return *this;
}

RigaTracciato& RigaTracciato::periodo(TDateTime date) {
    text_ += FormattaCampo(6, DataAAAAMMGG(date), ' ', false);
    return *this;
}

RigaTracciato& RigaTracciato::importo(Currency amount, std::string_view suffix) {
    text_ += FormattaImporto(amount, kCifreIntere, kDecimali, suffix);
    return *this;
}

const std::string& tipoMovimento(Currency amount, const TConfigurazione& cfg) {
    return positivo(amount) ? cfg.FTipoMovimentoFattura : cfg.FTipoMovimentoNotaDiCredito;
}

const std::string& filiale(bool ente, const TConfigurazione& cfg) {
    return ente ? cfg.FFilialeEnte : cfg.FFiliale;
}

std::string filialePartita(TDateTime data, bool ente, const TConfigurazione& cfg) {
    if (data.datePart() < cfg.FDataAttivazione.datePart())
        return "01";
    return ente ? cfg.FFilialePartitaEnte : cfg.FFilialePartita;
}

} // namespace ledrix
