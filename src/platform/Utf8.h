#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ledrix {

// Helpers for UTF-8 text. A byte that does not start a valid sequence counts as one
// character of its own, so no input is rejected.

// Decodes the character at `pos`; returns its code point (U+FFFD for an invalid byte) and
// advances `pos` past it.
char32_t Utf8Next(std::string_view s, std::size_t& pos);
// Appends the UTF-8 form of `cp` to `out`.
void Utf8Append(std::string& out, char32_t cp);

// Every byte is part of a valid sequence.
bool Utf8Valid(std::string_view s);
// Number of characters (code points).
std::size_t Utf8Length(std::string_view s);
// The first `count` characters (the whole text when it is shorter).
std::string Utf8Left(std::string_view s, std::size_t count);
// `count` characters from the character at 0-based `start` (empty past the end).
std::string Utf8Mid(std::string_view s, std::size_t start, std::size_t count);

// Letter case of ASCII, Latin-1 and Latin Extended-A letters.
std::string Utf8Upper(std::string_view s);
std::string Utf8Lower(std::string_view s);
// Equal ignoring letter case.
bool SameText(std::string_view a, std::string_view b);

// Blanks and control characters (code <= 32) removed from both ends / one end.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// Only printable ASCII (0x20 to 0x7E): one byte per character and nothing to replace, the
// common case that the fixed-width fields and the code-page conversion take in one step.
bool AsciiStampabile(std::string_view text);

// Control characters (C0, DEL, C1, line and paragraph separators) each become one space, so
// that a text never breaks the line or the TAB-separated row it is written into.
std::string senzaCaratteriDiControllo(std::string_view text);

} // namespace ledrix
