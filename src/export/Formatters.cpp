/*
 * Turns text and currency amounts into fixed-width export fields. FormattaCampo builds a fresh
 * string through AccodaCampo, which measures the text in code points with Utf8Length and then
 * either cuts it or pads it with the fill character. FormattaNumero and FormattaImporto both end
 * in FormattaCampo with zero fill. FormattaImporto splits the decimal text of the amount at the
 * comma and formats each half on its own, so the integer part is padded on the left and the
 * decimals on the right.
 */
#include "export/Formatters.h"

#include "export/ValoriCampo.h"
#include "platform/CurrencyText.h"
#include "platform/Utf8.h"

#include <algorithm>

namespace ledrix {

std::string FormattaCampo(int width, std::string_view text, char fill, bool rightAligned) {
    std::string out;
    AccodaCampo(out, width, text, fill, rightAligned);
    return out;
}

void AccodaCampo(std::string& out, int width, std::string_view text, char fill, bool rightAligned) {
    // A zero or negative width appends nothing, so FormattaCampo then returns an empty string.
    if (width <= 0)
        return;
    const auto w = static_cast<std::size_t>(width);
    const std::size_t len = Utf8Length(text);
    // Too long: the leading characters stay, also for right-aligned fields.
    if (len > w) {
        if (len == text.size())
            out += text.substr(0, w); // one byte per character: no copy to cut
        else
            out += Utf8Left(text, w);
        return;
    }
    // Example: width 5, text "42" and fill '0' give "00042" when right-aligned and "42000" when
    // left-aligned.
    if (rightAligned)
        out.append(w - len, fill);
    out += text;
    if (!rightAligned)
        out.append(w - len, fill);
}

std::string FormattaNumero(std::string_view text, int width, bool rightAligned) {
    // With width 4 and right alignment, an empty text becomes "0000"; a one-digit field cuts "00"
    // to "0".
    return FormattaCampo(width, text.empty() ? std::string_view("00") : text, '0', rightAligned);
}

std::string FormattaImporto(Currency amount, int integerDigits, int decimalDigits,
                            std::string_view suffix) {
    // A zero amount yields zeros at once without CurrToStr: 13 and 2 digits give fifteen '0', then
    // the suffix. Negative digit counts add nothing.
    if (amount.raw() == 0)
        return std::string(static_cast<std::size_t>(std::max(0, integerDigits) +
                                                    std::max(0, decimalDigits)),
                           '0') +
               std::string(suffix);
    std::string text = CurrToStr(amount);
    // The sign is dropped here, so it reaches the line only through `suffix`.
    if (text.front() == '-')
        text.erase(0, 1);
    const std::size_t comma = text.find(',');
    const std::string intPart = text.substr(0, comma);
    // Without a comma the text has no decimals, so they are written as zeros. A text such as
    // "1234,5" gives intPart "1234" and decPart "5".
    const std::string decPart =
        comma == std::string::npos
            ? std::string(static_cast<std::size_t>(std::max(0, decimalDigits)), '0')
            : text.substr(comma + 1);
    // A figure cut to the field would be a wrong amount in the accounts.
    if (intPart.size() > static_cast<std::size_t>(std::max(0, integerDigits)))
        throw ECampoNonValido("importo", std::to_string(integerDigits) + " cifre intere",
                              CurrToStr(amount),
                              "l'importo " + CurrToStr(amount) + " ha più di " +
                                  std::to_string(integerDigits) + " cifre intere");
    // With 13 and 2 digits, "1234" becomes "0000000001234" and "5" becomes "50". Longer decimals
    // lose their trailing digits in FormattaCampo.
    return FormattaNumero(intPart, integerDigits, true) +
           FormattaNumero(decPart, decimalDigits, false) + std::string(suffix);
}

} // namespace ledrix
