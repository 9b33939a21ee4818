#include "platform/CodePage.h"

#include "platform/Utf8.h"

namespace ledrix {

namespace {

// Code points of the bytes 0x80..0x9F; the undefined ones keep their own number.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char encodeOne(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == cp)
            return static_cast<char>(0x80 + i);
    return '?';
}

// `invalido` is what a byte that is not valid UTF-8 becomes.
template <class Invalido> void accoda(std::string& out, std::string_view utf8, Invalido invalido) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // A run of ASCII is the same bytes in both.
        std::size_t fine = pos;
        while (fine < utf8.size() && static_cast<unsigned char>(utf8[fine]) < 0x80)
            ++fine;
        out.append(utf8.substr(pos, fine - pos));
        pos = fine;
        if (pos == utf8.size())
            break;
        const std::size_t start = pos;
        const char32_t cp = Utf8Next(utf8, pos);
        // A genuine U+FFFD is three bytes long; a one-byte U+FFFD is an invalid byte.
        out.push_back(cp == 0xFFFD && pos - start == 1 ? invalido(utf8[start]) : encodeOne(cp));
    }
}

} // namespace

std::string Utf8ToWin1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AccodaWin1252(out, utf8);
    return out;
}

void AccodaWin1252(std::string& out, std::string_view utf8) {
    accoda(out, utf8, [](char) { return '?'; });
}

std::string Utf8ToWin1252KeepInvalid(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    accoda(out, utf8, [](char byte) { return byte; });
    return out;
}

std::string Win1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out.push_back(ch);
        else
            Utf8Append(out, b < 0xA0 ? char32_t{kHigh[b - 0x80]} : char32_t{b});
    }
    return out;
}

std::string Latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (const char ch : bytes)
        Utf8Append(out, static_cast<unsigned char>(ch));
    return out;
}

} // namespace ledrix
