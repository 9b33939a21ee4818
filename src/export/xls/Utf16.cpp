/*
 * Decodes UTF-8 by hand, one sequence at a time. The lead byte gives the length and its payload
 * bits, and each following byte must match 10xxxxxx. The result must be at least the smallest code
 * point for its length, at most 0x10FFFF, and not a surrogate. Anything else becomes U+FFFD and
 * skips a single byte, so decoding starts again at the next byte. Code points above 0xFFFF become
 * surrogate pairs.
 */
#include "export/xls/Utf16.h"

#include <cstdint>

namespace ledrix::xls {

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byteAt(i);
        char32_t cp = 0;
        std::size_t len = 0;
        char32_t min = 0;
        if (lead < 0x80) {
            cp = lead;
            len = 1;
        } else if ((lead & 0xE0) == 0xC0) {
            cp = lead & 0x1F;
            len = 2;
            min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            cp = lead & 0x0F;
            len = 3;
            min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            cp = lead & 0x07;
            len = 4;
            min = 0x10000;
        }
        bool ok = len != 0 && i + len <= text.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            const unsigned char c = byteAt(i + k);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        ok = ok && cp >= min && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
        if (!ok) {
            out.push_back(u'\uFFFD');
            // For example, E2 82 41 gives FFFD, FFFD, 'A': 41 breaks the sequence, then the lone
            // 82 has no valid lead.
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            // For example, U+1F600 minus 0x10000 is 0xF600, which gives D800+0x3D = D83D and
            // DC00+0x200 = DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

} // namespace ledrix::xls
