#pragma once

#include "platform/Currency.h"
// DataAAAAMMGG and DataGGMMAA live in the platform layer, since the settings use them too.
#include "platform/DateCodes.h"

#include <string>
#include <string_view>

namespace ledrix {

// Fixed-width fields of the export lines. Widths count characters (code points), not bytes;
// every result has exactly the requested width.

// `text` padded with `fill` to `width` (fill on the left when right-aligned), then cut to its
// first `width` characters.
std::string FormattaCampo(int width, std::string_view text, char fill, bool rightAligned);
// The same, appended to `out`.
void AccodaCampo(std::string& out, int width, std::string_view text, char fill, bool rightAligned);

// Zero-filled FormattaCampo; an empty text counts as "00".
std::string FormattaNumero(std::string_view text, int width, bool rightAligned);

// |amount| as `integerDigits` zero-filled integer digits and `decimalDigits` decimals
// (truncated, never rounded), followed by `suffix`. No sign is written. Throws
// ECampoNonValido naming the amount when its integer part has more than `integerDigits` digits.
std::string FormattaImporto(Currency amount, int integerDigits, int decimalDigits,
                            std::string_view suffix);

} // namespace ledrix
