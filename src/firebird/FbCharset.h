#pragma once

// Byte text of the databases (Windows-1252, equal to ISO 8859-1 in the printable range)
// to and from the program's UTF-8.
#include <string>
#include <string_view>

namespace ledrix::fbcharset {

// Every byte becomes one character; 0x80-0x9F follow Windows-1252 (the five bytes it leaves
// undefined map to the control characters of the same number, so they survive a round trip).
std::string toUtf8(std::string_view bytes);
// One byte per character; characters without a Windows-1252 byte become '?'. Bytes that are
// not valid UTF-8 are taken as they are.
std::string fromUtf8(std::string_view utf8);
// `text` itself when it is valid UTF-8, otherwise read as Windows-1252 (server messages may
// carry file names in any encoding).
std::string ensureUtf8(std::string_view text);

} // namespace ledrix::fbcharset
