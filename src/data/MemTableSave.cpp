#include "data/MemTable.h"

#include "platform/AtomicFile.h"

#include <string>

namespace ledrix {

namespace {

// UTF-8 to Windows-1252; what the code page lacks becomes "?".
std::string toWindows1252(std::string_view s) {
    static constexpr char32_t k80[32] = {
        0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            if (i + len > s.size()) {
                len = 1;
            } else {
                cp = b & (0x7F >> len);
                for (std::size_t k = 1; k < len; ++k) {
                    const auto c = static_cast<unsigned char>(s[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        cp = 0xFFFD;
                        len = 1;
                        break;
                    }
                    cp = (cp << 6) | (c & 0x3F);
                }
            }
        }
        i += len;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        char byte = '?';
        for (int k = 0; k < 32; ++k)
            if (k80[k] == cp)
                byte = static_cast<char>(0x80 + k);
        out.push_back(byte);
    }
    return out;
}

} // namespace

void TMemTable::SaveToTextFile(const std::filesystem::path& path) const {
    std::string text;
    const int nf = fieldCount();
    for (int f = 1; f < nf; ++f) {
        if (f > 1)
            text += '\t';
        text += fields()[static_cast<std::size_t>(f)].name;
    }
    text += "\r\n";
    const int rows = RecordCount();
    for (int r = 0; r < rows; ++r) {
        for (int f = 1; f < nf; ++f) {
            if (f > 1)
                text += '\t';
            text += editTextAt(r, f);
        }
        text += "\r\n";
    }
    writeFileAtomic(path, toWindows1252(text));
}

} // namespace ledrix
