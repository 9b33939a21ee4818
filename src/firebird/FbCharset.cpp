/*
 * Thin wrappers over the platform's code-page helpers. ensureUtf8 reconverts only text that is not
 * already valid UTF-8.
 */
#include "firebird/FbCharset.h"

#include "platform/CodePage.h"
#include "platform/Utf8.h"

namespace ledrix::fbcharset {

std::string toUtf8(std::string_view bytes) {
    return DatabaseTextToUtf8(bytes);
}

std::string fromUtf8(std::string_view utf8) {
    return Utf8ToWin1252KeepInvalid(utf8);
}

std::string ensureUtf8(std::string_view text) {
    return Utf8Valid(text) ? std::string(text) : toUtf8(text);
}

} // namespace ledrix::fbcharset
