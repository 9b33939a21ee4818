/*
 * Implements the field appenders of RigaTracciato and the helpers that start and classify movement
 * lines. Every appender adds to text_ and returns the same object, so the builders chain calls in
 * field order. Each text field goes through campo, which passes non-printable text through
 * senzaCaratteriDiControllo before AccodaCampo pads or cuts it. rigaMovimento writes the shared
 * leading fields; a builder then adds the amount, the open-item reference and the rest.
 */
#include "export/Tracciato.h"

#include "config/TConfigurazione.h"
#include "export/Formatters.h"
#include "export/ValoriCampo.h"
#include "platform/Utf8.h"

namespace ledrix {

namespace {
constexpr int kCifreIntere = 13;
constexpr int kDecimali = 2;
} // namespace

RigaTracciato& RigaTracciato::campo(int width, std::string_view text, char fill,
                                    bool rightAligned) {
    if (AsciiStampabile(text))
        AccodaCampo(text_, width, text, fill, rightAligned);
    else
        AccodaCampo(text_, width, senzaCaratteriDiControllo(text), fill, rightAligned);
    return *this;
}

RigaTracciato& RigaTracciato::testo(int width, std::string_view text) {
    return campo(width, text, ' ', false);
}

RigaTracciato& RigaTracciato::zeri(int width, std::string_view text) {
    return campo(width, text, '0', true);
}

RigaTracciato& RigaTracciato::zeri(int width, std::int64_t number) {
    // The builders name their fields first; this guards any number they did not.
    richiediNumero("numerico", number, width);
    return zeri(width, std::to_string(number));
}

RigaTracciato& RigaTracciato::spazi(int width) {
    text_.append(static_cast<std::size_t>(width), ' ');
    return *this;
}

RigaTracciato& RigaTracciato::data(TDateTime date) {
    const std::string testo = DataAAAAMMGG(date);
    // Eight characters for every year from 1000 to 9999, and for no other.
    if (testo.size() != 8 || testo.front() == '-')
        richiediData("data", date);
    text_ += testo;
    return *this;
}

RigaTracciato& RigaTracciato::periodo(TDateTime date) {
    const std::string testo = DataAAAAMMGG(date);
    if (testo.size() != 8 || testo.front() == '-')
        richiediData("periodo", date);
    // Only the first six characters, year and month, are kept: a date written "20240315" gives
    // "202403".
    text_.append(testo, 0, 6);
    return *this;
}

RigaTracciato& RigaTracciato::importo(Currency amount, std::string_view suffix) {
    // The amount field takes 13 + 2 digits plus the suffix. FormattaImporto throws when the
    // integer part does not fit.
    text_ += FormattaImporto(amount, kCifreIntere, kDecimali, suffix);
    return *this;
}

RigaTracciato& RigaTracciato::partita(const RiferimentoPartita& p) {
    // An absent number becomes seven blanks. A present one becomes seven zero-filled digits, after
    // the range check in zeri.
    auto numero = [this](const std::optional<std::int64_t>& n) {
        if (n)
            zeri(7, *n);
        else
            spazi(7);
    };
    numero(p.riferimento);
    // Three blanks always separate the reference from the row field, so the reference totals
    // 7+3+3+4+7+3+2 = 29 characters.
    spazi(3);
    testo(3, p.riga);
    testo(4, p.esercizio);
    numero(p.numero);
    testo(3, p.tipoMovimento);
    return testo(2, p.filiale);
}

RigaTracciato rigaMovimento(const TConfigurazione& cfg, const DocumentoMovimento& documento,
                            std::string_view tipoMovimento, std::string_view conto,
                            std::string_view cliente) {
    RigaTracciato r;
    // The date is written twice, as registration date and document date. The prefix is fixed at
    // 7+3+3+10+10+8+2+8+7+70 = 128 characters. Amount (16) and reference (29) bring a line to 173,
    // and 10 more for the analytic code plus a 6-character period give 189.
    r.zeri(7, documento.riga)
        .testo(3, cfg.FTipoRecordFattura)
        .testo(3, tipoMovimento)
        .testo(10, conto)
        .testo(10, cliente)
        .data(documento.data)
        .zeri(2, documento.filiale)
        .data(documento.data)
        .zeri(7, documento.numero)
        .testo(70, documento.descrizione);
    return r;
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
