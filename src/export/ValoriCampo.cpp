/*
 * Checks field values against the export layout and builds the ECampoNonValido errors that report
 * them. Each richiedi function either returns or throws with the field name, the allowed width,
 * the offending value and a reason, joined by testoDettaglio. conLuogo later copies an error with
 * a location and a remedy in front of that detail. partitaIvaDaScrivere turns the VAT column into
 * a value the 11-character field can hold.
 */
#include "export/ValoriCampo.h"

#include "config/TConfigurazione.h"
#include "platform/CurrencyText.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdint>

namespace ledrix {

namespace {

std::string cifre(int n) {
    // Singular and plural wording for the messages: 1 gives "1 cifra" and 7 gives "7 cifre".
    return std::to_string(n) + (n == 1 ? " cifra" : " cifre");
}

std::string caratteri(std::size_t n) {
    return std::to_string(n) + (n == 1 ? " carattere" : " caratteri");
}

std::string testoDettaglio(const std::string& campo, const std::string& larghezza,
                           const std::string& motivo) {
    return "campo " + campo + " (" + larghezza + "): " + motivo;
}

// 13 integer digits: below 10^13 in magnitude.
constexpr std::uint64_t kLimiteImporto = 10'000'000'000'000ULL * 10'000ULL;

} // namespace

ECampoNonValido::ECampoNonValido(std::string campo, std::string larghezza, std::string valore,
                                 std::string motivo)
    : EDatiDaCorreggere(testoDettaglio(campo, larghezza, motivo)), campo_(std::move(campo)),
      valore_(std::move(valore)), dettaglio_(what()) {}

// Copies the field, value, detail and configuration remedy from base and replaces only the
// message.
ECampoNonValido::ECampoNonValido(const ECampoNonValido& base, const std::string& testo)
    : EDatiDaCorreggere(testo), campo_(base.campo_), valore_(base.valore_),
      dettaglio_(base.dettaglio_), rimedioConfigurazione_(base.rimedioConfigurazione_) {}

ECampoNonValido ECampoNonValido::conLuogo(const std::string& dove,
                                          const std::string& rimedio) const {
    // A remedy stored from the configuration takes precedence over the one passed in. The text
    // reads location, ": ", detail, ". " and then the remedy.
    return ECampoNonValido(*this,
                           dove + ": " + dettaglio_ + ". " +
                               (rimedioConfigurazione_.empty() ? rimedio : rimedioConfigurazione_));
}

void richiediNumero(std::string_view campo, std::int64_t valore, int n) {
    const std::string testo = std::to_string(valore);
    // Negative values are refused before the length check, since "-5" would otherwise pass a
    // two-digit width.
    if (valore < 0)
        throw ECampoNonValido(std::string(campo), cifre(n), testo,
                              "«" + testo + "» è negativo, e il campo non ha posto per il segno");
    // The length counts the decimal digits: 12345678 has 8 and fails a 7-digit field.
    if (testo.size() > static_cast<std::size_t>(n))
        throw ECampoNonValido(std::string(campo), cifre(n), testo,
                              "«" + testo + "» ha " + cifre(static_cast<int>(testo.size())));
}

void richiediData(std::string_view campo, TDateTime data) {
    const int anno = data.year();
    // The year must have exactly four digits, matching the eight-character dates the lines write.
    if (anno < 1000 || anno > 9999)
        throw ECampoNonValido(std::string(campo), "anno di 4 cifre", DateToStr(data),
                              "la data " + DateToStr(data) + " ha l'anno " + std::to_string(anno) +
                                  ", che non ha 4 cifre");
}

void richiediImporto(std::string_view campo, Currency importo) {
    const std::int64_t raw = importo.raw();
    const std::uint64_t modulo =
        raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    if (modulo >= kLimiteImporto)
        throw ECampoNonValido(std::string(campo), "13 cifre intere", CurrToStr(importo),
                              "l'importo " + CurrToStr(importo) + " ha più di 13 cifre intere");
}

void richiediCodice(std::string_view campo, std::string_view valore, std::size_t larghezza) {
    // Width counts code points, so an accented letter counts as one character.
    const std::size_t n = Utf8Length(valore);
    if (n > larghezza)
        throw ECampoNonValido(std::string(campo), caratteri(larghezza), std::string(valore),
                              "«" + std::string(valore) + "» ha " + caratteri(n));
}

std::string partitaIvaDaScrivere(std::string_view valore) {
    const auto cifra = [](char c) { return c >= '0' && c <= '9'; };
    // An "IT" prefix, in either case, followed by 11 digits is stripped to the bare digits.
    if (valore.size() == 13 && (valore[0] == 'I' || valore[0] == 'i') &&
        (valore[1] == 'T' || valore[1] == 't') &&
        std::all_of(valore.begin() + 2, valore.end(), cifra))
        return std::string(valore.substr(2));
    // The column holds the payer's fiscal code too (a minor's parent): the layout has always
    // written its first 11 characters there, and the accounting knows the customers so.
    if (Utf8Length(valore) == 16)
        return Utf8Left(valore, 11);
    // Any other value is kept whole if it fits 11 characters and throws otherwise.
    richiediCodice("partita IVA", valore, 11);
    return std::string(valore);
}

void richiediCodiceCliente(const TConfigurazione& cfg, std::string_view codcli) {
    // The prefix FRecordAn counts toward the 10 characters, since the lines write it joined to the
    // code.
    const std::string codice = cfg.FRecordAn + std::string(codcli);
    const std::size_t n = Utf8Length(codice);
    if (n > 10)
        throw ECampoNonValido("codice cliente", caratteri(10), codice,
                              "«" + codice + "» (Tipo Record Anagr. «" + cfg.FRecordAn +
                                  "» e codice «" + std::string(codcli) + "») ha " + caratteri(n));
}

} // namespace ledrix
