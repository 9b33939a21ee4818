// The BIFF8 "Workbook" stream of an XlsWorkbook.
#include "export/xls/Utf16.h"
#include "export/xls/XlsWorkbook.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace ledrix::xls {
namespace {

// Record ids.
constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kCodepage = 0x0042;
constexpr std::uint16_t kWindow1 = 0x003D;
constexpr std::uint16_t kDatemode = 0x0022;
constexpr std::uint16_t kFont = 0x0031;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kStyle = 0x0293;
constexpr std::uint16_t kBoundsheet = 0x0085;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kContinue = 0x003C;
constexpr std::uint16_t kColinfo = 0x007D;
constexpr std::uint16_t kDimensions = 0x0200;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kWindow2 = 0x023E;

// Largest data part of one record; longer data goes on in CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;

// Cell XFs follow the 15 style XFs that every workbook carries.
constexpr std::uint16_t kXfGeneral = 15;
constexpr std::uint16_t kXfDate = 16;
constexpr std::uint16_t kXfAmount = 17;
constexpr std::uint16_t kXfDateTime = 18;
// Built-in number formats: 14 = short date, 4 = #,##0.00, 22 = date and time.
constexpr std::uint16_t kFmtDate = 14;
constexpr std::uint16_t kFmtAmount = 4;
constexpr std::uint16_t kFmtDateTime = 22;

using Bytes = std::vector<std::uint8_t>;

void put8(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
}
void put16(Bytes& b, unsigned v) {
    put8(b, v & 0xFF);
    put8(b, (v >> 8) & 0xFF);
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putDouble(Bytes& b, double v) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    put32(b, static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    put32(b, static_cast<std::uint32_t>(bits >> 32));
}
void patch32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

void record(Bytes& out, std::uint16_t id, const Bytes& data) {
    put16(out, id);
    put16(out, static_cast<unsigned>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

bool fitsLatin1(const std::u16string& s) {
    return std::all_of(s.begin(), s.end(), [](char16_t c) { return c <= 0xFF; });
}

void putChars(Bytes& b, const std::u16string& s, std::size_t from, std::size_t count, bool latin1) {
    for (std::size_t i = from; i < from + count; ++i) {
        if (latin1)
            put8(b, s[i]);
        else
            put16(b, s[i]);
    }
}

// Short string of a record (sheet and font names): 8-bit length, flags, characters.
void putShortString(Bytes& b, const std::u16string& s) {
    const bool latin1 = fitsLatin1(s);
    put8(b, static_cast<unsigned>(s.size()));
    put8(b, latin1 ? 0 : 1);
    putChars(b, s, 0, s.size(), latin1);
}

std::u16string sheetName(const std::string& name) {
    std::u16string s = utf8ToUtf16(name);
    for (char16_t& c : s)
        if (std::u16string_view(u"[]:*?/\\").find(c) != std::u16string_view::npos)
            c = u'_';
    if (s.size() > static_cast<std::size_t>(kMaxSheetNameChars)) {
        std::size_t n = kMaxSheetNameChars;
        if (s[n - 1] >= 0xD800 && s[n - 1] <= 0xDBFF)
            --n; // do not split a surrogate pair
        s.resize(n);
    }
    if (s.empty())
        s = u"Foglio1";
    return s;
}

// The shared string table: every distinct text once, cells refer to it by index.
class SharedStrings {
public:
    std::uint32_t add(const std::string& text) {
        ++total_;
        const auto [it, added] = index_.try_emplace(text, static_cast<std::uint32_t>(list_.size()));
        if (added)
            list_.push_back(utf8ToUtf16(text));
        return it->second;
    }

    // SST and its CONTINUE records. A string whose characters do not fit goes on in the
    // next record, which then starts with the string's flags byte again; a string header
    // is never split.
    void write(Bytes& out) const {
        Bytes data;
        put32(data, total_);
        put32(data, static_cast<std::uint32_t>(list_.size()));
        std::uint16_t id = kSst;
        const auto flush = [&] {
            record(out, id, data);
            data.clear();
            id = kContinue;
        };
        for (const std::u16string& s : list_) {
            const bool latin1 = fitsLatin1(s);
            const std::size_t charBytes = latin1 ? 1 : 2;
            const std::size_t minimum = 3 + (s.empty() ? 0 : charBytes);
            if (data.size() + minimum > kMaxRecordData)
                flush();
            put16(data, static_cast<unsigned>(s.size()));
            put8(data, latin1 ? 0 : 1);
            std::size_t done = 0;
            while (done < s.size()) {
                std::size_t room = (kMaxRecordData - data.size()) / charBytes;
                if (room == 0) {
                    flush();
                    put8(data, latin1 ? 0 : 1);
                    room = (kMaxRecordData - data.size()) / charBytes;
                }
                const std::size_t n = std::min(room, s.size() - done);
                putChars(data, s, done, n, latin1);
                done += n;
            }
        }
        flush();
    }

private:
    std::uint32_t total_ = 0;
    std::vector<std::u16string> list_;
    std::unordered_map<std::string, std::uint32_t> index_;
};

void writeFont(Bytes& out) {
    Bytes d;
    put16(d, 200);    // 10 points, in twips
    put16(d, 0);      // no attributes
    put16(d, 0x7FFF); // automatic colour
    put16(d, 400);    // normal weight
    put16(d, 0);      // no super/subscript
    put8(d, 0);       // no underline
    put8(d, 2);       // swiss family
    put8(d, 0);       // ANSI character set
    put8(d, 0);
    putShortString(d, u"Arial");
    record(out, kFont, d);
}

void writeXf(Bytes& out, bool style, std::uint16_t format) {
    Bytes d;
    put16(d, 0);                       // font
    put16(d, format);                  // number format
    put16(d, style ? 0xFFF5 : 0x0001); // locked; a style XF has no parent
    put8(d, 0x20);                     // aligned to the bottom
    put8(d, 0);                        // no rotation
    put8(d, 0);                        // no indent
    put8(d, style ? 0x00 : 0xFC);      // a cell XF sets its own attributes
    put32(d, 0);                       // no borders
    put32(d, 0);
    put16(d, 0x20C0); // default pattern colours
    record(out, kXf, d);
}

std::uint16_t xfOf(NumberFormat f) {
    switch (f) {
    case NumberFormat::Date:
        return kXfDate;
    case NumberFormat::DateTime:
        return kXfDateTime;
    case NumberFormat::Amount:
        return kXfAmount;
    case NumberFormat::General:
        break;
    }
    return kXfGeneral;
}

void writeBof(Bytes& out, std::uint16_t type) {
    Bytes d;
    put16(d, 0x0600); // BIFF8
    put16(d, type);
    put16(d, 0x0DBB); // build
    put16(d, 0x07CC); // year
    put32(d, 0x00000000);
    put32(d, 0x00000006);
    record(out, kBof, d);
}

void writeSheet(Bytes& out, const XlsSheet& sheet, bool first, SharedStrings& sst) {
    writeBof(out, 0x0010);
    const auto& widths = sheet.columnWidths();
    for (std::size_t c = 0; c < widths.size(); ++c) {
        if (widths[c] <= 0)
            continue;
        // Width in 1/256 of the digit width of the default font (7 pixels, 5 of padding).
        const int units = std::clamp((std::max(widths[c] - 5, 1) * 256 + 6) / 7, 256, 65535);
        Bytes d;
        put16(d, static_cast<unsigned>(c));
        put16(d, static_cast<unsigned>(c));
        put16(d, static_cast<unsigned>(units));
        put16(d, kXfGeneral);
        put16(d, 0);
        put16(d, 0);
        record(out, kColinfo, d);
    }
    const auto& rows = sheet.rows();
    const int cols = sheet.columnCount();
    Bytes dim;
    put32(dim, 0);
    put32(dim, static_cast<std::uint32_t>(rows.size()));
    put16(dim, 0);
    put16(dim, static_cast<unsigned>(cols));
    put16(dim, 0);
    record(out, kDimensions, dim);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const Cell& cell = rows[r][c];
            Bytes d;
            put16(d, static_cast<unsigned>(r));
            put16(d, static_cast<unsigned>(c));
            if (const auto* text = std::get_if<std::string>(&cell)) {
                if (text->empty())
                    continue;
                put16(d, kXfGeneral);
                put32(d, sst.add(*text));
                record(out, kLabelSst, d);
            } else if (const auto* num = std::get_if<NumberCell>(&cell)) {
                put16(d, xfOf(num->format));
                putDouble(d, num->value);
                record(out, kNumber, d);
            }
        }
    }
    Bytes w;
    // Grid lines, headers, zeros, automatic grid colour, outline; the first sheet is
    // selected and shown.
    put16(w, first ? 0x06B6 : 0x00B6);
    put16(w, 0);
    put16(w, 0);
    put16(w, 0x40);
    put16(w, 0);
    put16(w, 0);
    put16(w, 0);
    put32(w, 0);
    record(out, kWindow2, w);
    record(out, kEof, {});
}

} // namespace

std::vector<std::uint8_t> XlsWorkbook::workbookStream() const {
    // The sheets are built first: they fill the shared string table that the globals carry.
    SharedStrings sst;
    std::vector<Bytes> sheetStreams;
    for (std::size_t i = 0; i < sheets_.size(); ++i) {
        Bytes s;
        writeSheet(s, sheets_[i], i == 0, sst);
        sheetStreams.push_back(std::move(s));
    }

    Bytes out;
    writeBof(out, 0x0005);
    Bytes cp;
    put16(cp, 1200); // UTF-16
    record(out, kCodepage, cp);
    Bytes w1;
    put16(w1, 0);
    put16(w1, 0);
    put16(w1, 0x4000);
    put16(w1, 0x2000);
    put16(w1, 0x0038);
    put16(w1, 0); // active sheet
    put16(w1, 0);
    put16(w1, 1);
    put16(w1, 0x0258);
    record(out, kWindow1, w1);
    Bytes dm;
    put16(dm, 0); // 1900 date system
    record(out, kDatemode, dm);
    for (int i = 0; i < 4; ++i)
        writeFont(out);
    for (int i = 0; i < 15; ++i)
        writeXf(out, true, 0);
    writeXf(out, false, 0);
    writeXf(out, false, kFmtDate);
    writeXf(out, false, kFmtAmount);
    writeXf(out, false, kFmtDateTime);
    Bytes st;
    put16(st, 0x8000); // built-in style on XF 0
    put8(st, 0);       // "Normal"
    put8(st, 0xFF);
    record(out, kStyle, st);
    std::vector<std::size_t> offsetFields;
    for (const XlsSheet& sheet : sheets_) {
        Bytes d;
        put32(d, 0); // stream offset of the sheet's BOF, patched below
        put16(d, 0); // visible worksheet
        putShortString(d, sheetName(sheet.name()));
        offsetFields.push_back(out.size() + 4);
        record(out, kBoundsheet, d);
    }
    sst.write(out);
    record(out, kEof, {});

    for (std::size_t i = 0; i < sheetStreams.size(); ++i) {
        patch32(out, offsetFields[i], static_cast<std::uint32_t>(out.size()));
        out.insert(out.end(), sheetStreams[i].begin(), sheetStreams[i].end());
    }
    return out;
}

} // namespace ledrix::xls
