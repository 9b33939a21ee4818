/*
 * Decodes and encodes UTF-8 one code point at a time, and builds the length, slicing, case,
 * comparison, trimming and control-character helpers on top of that. Utf8Next is the single
 * decoder that the character-walking helpers use. A byte that starts no valid sequence advances
 * the position by one byte and yields U+FFFD, so callers tell it from a genuine U+FFFD by that
 * one-byte step. Case mapping and SameText share lowerOf and upperOf, which change only ASCII,
 * Latin-1 and Latin Extended-A letters.
 */
#include "platform/Utf8.h"

namespace ledrix {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

char32_t upperOf(char32_t c) {
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c < 0x80)
        return c;
    // Latin-1 small letters à to þ sit 32 above their capitals; ÷ is skipped, and the capital of ÿ
    // lies outside Latin-1.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 32;
    if (c == 0xFF)
        return 0x178;
    // In these Latin Extended-A runs the capitals are even and the small letters odd, so clearing
    // bit 0 gives the capital: U+0101 ā becomes U+0100 Ā.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c & ~char32_t{1};
    // These runs pair the other way, capital odd and small even, so an even code steps down by
    // one: U+013E ľ becomes U+013D Ľ.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 0) ? c - 1 : c;
    return c;
}

char32_t lowerOf(char32_t c) {
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    if (c == 0x178)
        return 0xFF;
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    return c;
}

template <class F> std::string mapChars(std::string_view s, F f) {
    std::string out;
    out.reserve(s.size());
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t start = pos;
        const char32_t c = Utf8Next(s, pos);
        // A one-byte step that yields U+FFFD marks an invalid byte; a genuine U+FFFD takes three
        // bytes and goes through f like any other character.
        if (c == kReplacement && pos - start == 1)
            out.append(s.substr(start, 1)); // keep an invalid byte as it is
        else
            Utf8Append(out, f(c));
    }
    return out;
}

bool isBlank(char c) {
    // Bytes of multibyte sequences are all 0x80 or above, so trimming never cuts into a non-ASCII
    // character.
    return static_cast<unsigned char>(c) <= 32;
}

} // namespace

char32_t Utf8Next(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead bytes 0xC0 and 0xC1 could only encode overlong forms of ASCII, so they fall through
    // to the invalid case.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        len = 2;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        len = 4;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // A sequence cut off by the end of the text consumes only its first byte, so the bytes after
    // it are decoded on their own.
    if (pos + len > s.size()) {
        ++pos;
        return kReplacement;
    }
    for (int i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return kReplacement;
        }
        // Example: the bytes C3 A9 start with cp 0x03, then (0x03 << 6) | 0x29 gives U+00E9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Rejects overlong encodings below the minimum for this length, values past U+10FFFF and
    // UTF-16 surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += len;
    return cp;
}

void Utf8Append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool Utf8Valid(std::string_view s) {
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        if (Utf8Next(s, pos) == kReplacement && pos - start == 1)
            return false;
    }
    return true;
}

std::size_t Utf8Length(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); ++n) {
        // ASCII bytes skip the decoder; every other step through Utf8Next counts as one character,
        // invalid bytes included.
        if (static_cast<unsigned char>(s[pos]) < 0x80)
            ++pos;
        else
            Utf8Next(s, pos);
    }
    return n;
}

std::string Utf8Left(std::string_view s, std::size_t count) {
    return Utf8Mid(s, 0, count);
}

std::string Utf8Mid(std::string_view s, std::size_t start, std::size_t count) {
    std::size_t pos = 0;
    // A start past the end stops at the end of the text, so the result is empty.
    for (std::size_t i = 0; i < start && pos < s.size(); ++i)
        Utf8Next(s, pos);
    const std::size_t from = pos;
    for (std::size_t i = 0; i < count && pos < s.size(); ++i)
        Utf8Next(s, pos);
    return std::string(s.substr(from, pos - from));
}

std::string Utf8Upper(std::string_view s) {
    return mapChars(s, upperOf);
}
std::string Utf8Lower(std::string_view s) {
    return mapChars(s, lowerOf);
}

bool SameText(std::string_view a, std::string_view b) {
    std::size_t pa = 0, pb = 0;
    while (pa < a.size() && pb < b.size()) {
        const std::size_t sa = pa, sb = pb;
        const char32_t ca = Utf8Next(a, pa);
        const char32_t cb = Utf8Next(b, pb);
        if (ca == kReplacement || cb == kReplacement) {
            // Invalid bytes compare as bytes.
            if (a.substr(sa, pa - sa) != b.substr(sb, pb - sb))
                return false;
        } else if (lowerOf(ca) != lowerOf(cb)) {
            return false;
        }
    }
    // Both texts must be used up, so "ab" against "abc" is unequal even though the prefix matches.
    return pa == a.size() && pb == b.size();
}

std::string TrimLeft(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
    std::size_t n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
    return TrimLeft(TrimRight(s));
}

bool AsciiStampabile(std::string_view text) {
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b > 0x7E)
            return false;
    }
    return true;
}

std::string senzaCaratteriDiControllo(std::string_view text) {
    // Printable ASCII needs no replacement, so the text is copied without being decoded.
    if (AsciiStampabile(text))
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t inizio = i;
        const char32_t c = Utf8Next(text, i);
        const bool controllo = c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
        if (controllo)
            out += ' ';
        else
            out.append(text.substr(inizio, i - inizio)); // invalid bytes kept as they are
    }
    return out;
}

} // namespace ledrix
