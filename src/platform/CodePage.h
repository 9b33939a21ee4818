#pragma once

#include <string>
#include <string_view>

namespace ledrix {

// The single-byte code page of the files (Windows-1252). Characters it cannot represent
// become "?"; so does a byte of `utf8` that is not valid UTF-8.
std::string Utf8ToWin1252(std::string_view utf8);
// The same, appended to `out`.
void AccodaWin1252(std::string& out, std::string_view utf8);
// The same, but a byte that is not valid UTF-8 is kept as it is: text going back to a
// database whose columns may hold any byte.
std::string Utf8ToWin1252KeepInvalid(std::string_view utf8);

// Windows-1252 bytes to UTF-8. The five bytes that the code page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number, so that
// encoding gives them back unchanged.
std::string Win1252ToUtf8(std::string_view bytes);

// ISO 8859-1 bytes to UTF-8 (each byte is the code point of the same number).
std::string Latin1ToUtf8(std::string_view bytes);

// Text of the practice databases: their columns hold ISO 8859-1 or raw Windows-1252 bytes.
// Read as Windows-1252, which agrees with ISO 8859-1 on every printable character and also
// keeps "€" and the typographic quotes.
inline std::string DatabaseTextToUtf8(std::string_view bytes) {
    return Win1252ToUtf8(bytes);
}

} // namespace ledrix
