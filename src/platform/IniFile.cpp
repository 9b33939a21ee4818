/*
 * Keeps an INI file as its list of lines, each with its own text and line ending, so saving writes
 * back unchanged every line that no call touched. The encoding is fixed on load: UTF-8 when the
 * data has the byte-order mark or is valid UTF-8 with a non-ASCII byte, Windows-1252 otherwise;
 * callers pass and get UTF-8, converted through toFile and fromFile. Lookups scan the lines in
 * order, matching names without letter case through foldByte, and the first matching section and
 * key win. Writes edit the lines in memory, and save replaces the file in one step through
 * writeFileAtomic.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/MotivoErrore.h"
#include "platform/Utf8.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>
#include <unordered_map>

namespace ledrix {

namespace {

constexpr std::size_t npos = std::string::npos;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Letter case folding of Windows-1252 bytes.
unsigned char foldByte(unsigned char c) {
    // Each case maps one byte to another single byte, so folding keeps the length: 'K' gives 'k',
    // and a byte not listed comes back as it is.
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 32;
    switch (c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return c + 0x10;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

// Names in a UTF-8 file fold their ASCII letters only: the bytes of other letters belong
// to multi-byte sequences.
bool sameName(std::string_view a, std::string_view b, bool utf8) {
    // Folding keeps one byte per byte, so names of different lengths never match.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (utf8 ? (x < 0x80 ? foldByte(x) : x) != (y < 0x80 ? foldByte(y) : y)
                 : foldByte(x) != foldByte(y))
            return false;
    }
    return true;
}

// "[name]" (blanks allowed before "[" and inside the brackets).
bool headerName(std::string_view line, std::string_view& name) {
    const std::string_view t = trim(line);
    if (t.empty() || t.front() != '[')
        return false;
    // The last ']' closes the name and anything after it is ignored: "[Sez] ; note" gives "Sez". A
    // line with '[' but no ']' is neither a header nor, through keyLine, a key, so it is skipped.
    const std::size_t close = t.rfind(']');
    if (close == std::string_view::npos)
        return false;
    name = trim(t.substr(1, close - 1));
    return true;
}

// "key=value"; a line starting with ";" is a comment.
bool keyLine(std::string_view line, std::string_view& key, std::string_view& value) {
    const std::string_view t = trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[')
        return false;
    // The first '=' splits the line, so the value may hold more of them: "a=b=c" gives key "a",
    // value "b=c".
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos)
        return false;
    key = trim(t.substr(0, eq));
    value = trim(t.substr(eq + 1));
    return true;
}

std::string unquoteAndCut(std::string_view v) {
    // Quotes go only when both ends hold the same one, so 'x' in single quotes gives x while "x'
    // stays as it is; the cut to kMaxValueLength comes after, and ValueCut repeats this rule to
    // tell whether it applies.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v.substr(0, IniFile::kMaxValueLength));
}

std::string fullPath(const std::filesystem::path& path) {
    std::error_code ec;
    const auto abs = std::filesystem::absolute(path, ec);
    return (ec ? path : abs).lexically_normal().string();
}

[[noreturn]] void cannotWrite(const std::filesystem::path& path) {
    throw EFileError("Impossibile scrivere in " + fullPath(path) +
                     ": controllare che il file e la sua cartella non siano protetti e che il "
                     "disco non sia pieno, poi salvare di nuovo");
}

// The whole file; false with the system's error when it cannot be opened or read.
bool readFile(const std::filesystem::path& path, std::string& out, std::error_code& ec) {
    // errno is cleared so a stale value is not reported; EACCES and EIO stand in when the stream
    // left none.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ec = std::error_code(errno != 0 ? errno : EACCES, std::generic_category());
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        ec = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
        return false;
    }
    return true;
}

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Valid UTF-8 with a character beyond ASCII: an editor's UTF-8 without the mark.
bool utf8SenzaMarca(std::string_view bytes) {
    // Pure ASCII gives false and the file stays Windows-1252, which reads ASCII the same way.
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return Utf8Valid(bytes);
    return false;
}

} // namespace

IniFile::IniFile(std::string_view bytes) {
    if (bytes.substr(0, kBom.size()) == kBom) {
        utf8_ = true;
        bom_ = true;
        bytes.remove_prefix(kBom.size());
    } else {
        utf8_ = utf8SenzaMarca(bytes);
    }
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Each of CR, LF or CRLF ends a line and is kept with it: "a\r\nb\nc" gives ("a", CRLF),
        // ("b", LF), ("c", none). Empty data gives no lines.
        const std::size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines_.push_back({std::string(bytes.substr(pos)), ""});
            break;
        }
        const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
        const std::string_view eol = crlf ? "\r\n" : bytes.substr(end, 1);
        lines_.push_back({std::string(bytes.substr(pos, end - pos)), std::string(eol)});
        pos = end + eol.size();
    }
}

IniFile IniFile::load(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing file reads as empty; an error from exists itself goes on to the throw below.
    if (!std::filesystem::exists(path, ec) && !ec)
        return IniFile();
    if (!ec && std::filesystem::is_directory(path, ec))
        ec = std::make_error_code(std::errc::is_a_directory);
    std::string data;
    if (ec || !readFile(path, data, ec))
        throw EFileError("Impossibile leggere " + fullPath(path) + ": " + motivoErrore(ec));
    return IniFile(data);
}

IniFile IniFile::loadForUpdate(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return IniFile();
    std::string data;
    // A read failure is reported with the write message, since the caller means to save the file.
    if (!readFile(path, data, ec))
        cannotWrite(path);
    return IniFile(data);
}

std::string IniFile::fromFile(std::string_view text) const {
    return utf8_ ? std::string(text) : Win1252ToUtf8(text);
}

std::string IniFile::toFile(std::string_view utf8) const {
    return utf8_ ? std::string(utf8) : Utf8ToWin1252(utf8);
}

// A line break inside a written name or value would make lines of its own.
std::string IniFile::singleLine(std::string_view utf8) const {
    std::string s = toFile(utf8);
    // Example: "a\nb" is written as "a b".
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

std::string IniFile::bytes() const {
    std::string out(bom_ ? kBom : std::string_view());
    for (const Line& l : lines_)
        out += l.text + l.eol;
    return out;
}

void IniFile::save(const std::filesystem::path& path) const {
    // A link keeps pointing at the file it names; the rename replaces its target.
    std::error_code ec;
    std::filesystem::path target = path;
    // Resolving the link lets the atomic rename replace its target instead of the link; if
    // resolving fails the link path is used. Any write error is reported through cannotWrite with
    // the path as given.
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec)
            target = resolved;
    }
    try {
        writeFileAtomic(target, bytes());
    } catch (const EFileError&) {
        cannotWrite(path);
    }
}

bool IniFile::findSection(const std::string& name, Range& r) const {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string_view h;
        if (headerName(lines_[i].text, h) && sameName(h, name, utf8_)) {
            r.header = i;
            r.begin = i + 1;
            r.end = r.begin;
            std::string_view other;
            // The range runs from the line after the header up to the next header or the end, so
            // it also holds comments and blank lines.
            while (r.end < lines_.size() && !headerName(lines_[r.end].text, other))
                ++r.end;
            return true;
        }
    }
    return false;
}

std::size_t IniFile::findKey(const Range& r, const std::string& key) const {
    for (std::size_t i = r.begin; i < r.end; ++i) {
        std::string_view k, v;
        // keyLine skips comments, blanks and headers; the first matching key line is returned.
        if (keyLine(lines_[i].text, k, v) && sameName(k, key, utf8_))
            return i;
    }
    return npos;
}

std::string IniFile::fold(std::string_view name) const {
    std::string out(name);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        // Same rule as sameName, so two names that sameName takes as equal fold to the same text
        // and can key a map.
        if (!utf8_ || b < 0x80)
            c = static_cast<char>(foldByte(b));
    }
    return out;
}

bool IniFile::SectionExists(std::string_view section) const {
    Range r{};
    return findSection(toFile(section), r);
}

bool IniFile::ValueExists(std::string_view section, std::string_view key) const {
    Range r{};
    return findSection(toFile(section), r) && findKey(r, toFile(key)) != npos;
}

bool IniFile::ValueCut(std::string_view section, std::string_view key) const {
    Range r{};
    if (!findSection(toFile(section), r))
        return false;
    const std::size_t i = findKey(r, toFile(key));
    if (i == npos)
        return false;
    std::string_view k, v;
    keyLine(lines_[i].text, k, v);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v.size() > kMaxValueLength;
}

std::size_t IniFile::SectionCount(std::string_view section) const {
    const std::string s = toFile(section);
    std::size_t n = 0;
    for (const Line& l : lines_) {
        std::string_view h;
        // Counts repeated headers too; every other lookup sees only the first of them.
        n += headerName(l.text, h) && sameName(h, s, utf8_) ? 1 : 0;
    }
    return n;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
    Range r{};
    if (!findSection(toFile(section), r))
        return std::string(def);
    const std::size_t i = findKey(r, toFile(key));
    if (i == npos)
        return std::string(def);
    std::string_view k, v;
    keyLine(lines_[i].text, k, v);
    // A key present with an empty value gives "", not def; def is returned as passed, without
    // conversion.
    return fromFile(unquoteAndCut(v));
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t def) const {
    std::int32_t v = 0;
    // A missing key reads as "", which goes to TryParseIniInteger like any other text; def comes
    // back whenever it refuses the text.
    return TryParseIniInteger(ReadString(section, key, ""), v) ? v : def;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
    // Any nonzero number is true: "2" gives true.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

TDateTime IniFile::ReadDate(std::string_view section, std::string_view key, TDateTime def) const {
    const std::string text = ReadString(section, key, "");
    TDateTime d;
    // Read as TryStrToDate does: "5/3/24" gives 5 March 2024; bad text gives def.
    if (text.empty() || !TryStrToDate(text, d))
        return def;
    return d;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) const {
    std::vector<std::string> keys;
    for (auto& kv : ReadSectionValues(section))
        keys.push_back(std::move(kv.first));
    return keys;
}

std::vector<std::pair<std::string, std::string>>
IniFile::ReadSectionValues(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> out;
    Range r{};
    if (!findSection(toFile(section), r))
        return out;
    for (std::size_t i = r.begin; i < r.end; ++i) {
        std::string_view k, v;
        // Every key line of the first matching section in file order, repeated names each with
        // their own value.
        if (keyLine(lines_[i].text, k, v))
            out.emplace_back(fromFile(k), fromFile(unquoteAndCut(v)));
    }
    return out;
}

std::vector<std::pair<std::string, std::string>>
IniFile::ReadSectionKeyed(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> out;
    Range r{};
    if (!findSection(toFile(section), r))
        return out;
    std::unordered_map<std::string, std::string> primo; // folded name -> value of its first line
    for (std::size_t i = r.begin; i < r.end; ++i) {
        std::string_view k, v;
        if (!keyLine(lines_[i].text, k, v))
            continue;
        // A repeated name gets the value of its first line, as ReadString would give: "A=1" then
        // "a=2" gives ("A","1") and ("a","1").
        const auto [it, nuovo] = primo.try_emplace(fold(k));
        if (nuovo)
            it->second = fromFile(unquoteAndCut(v));
        out.emplace_back(fromFile(k), it->second);
    }
    return out;
}

std::vector<std::string> IniFile::ReadSections() const {
    std::vector<std::string> out;
    for (const Line& l : lines_) {
        std::string_view h;
        // Repeated headers each appear in the list.
        if (headerName(l.text, h))
            out.push_back(fromFile(h));
    }
    return out;
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string s = singleLine(section);
    const std::string k = singleLine(key);
    const std::string v = singleLine(value);
    Range r{};
    if (!findSection(s, r)) {
        // A new section goes at the end of the file. A last line without a break gets CRLF so the
        // header does not join it, and a blank line comes before the header unless the file
        // already ends with one.
        if (!lines_.empty()) {
            if (lines_.back().eol.empty())
                lines_.back().eol = "\r\n";
            if (!trim(lines_.back().text).empty())
                lines_.push_back({"", "\r\n"});
        }
        lines_.push_back({"[" + s + "]", "\r\n"});
        lines_.push_back({k + "=" + v, "\r\n"});
        return;
    }
    const std::size_t i = findKey(r, k);
    if (i != npos) {
        // The key keeps the spelling it has in the file; a line that already reads as the
        // value keeps its blanks and quotes.
        std::string_view oldKey, oldValue;
        keyLine(lines_[i].text, oldKey, oldValue);
        // Rewriting drops the old quotes and blanks, so it is done only when the value changes;
        // the line's ending stays.
        if (unquoteAndCut(oldValue) != v)
            lines_[i].text = std::string(oldKey) + "=" + v;
        return;
    }
    // After the last non-blank line of the section, before the blank lines that part it
    // from the next one.
    std::size_t at = r.end;
    while (at > r.begin && trim(lines_[at - 1].text).empty())
        --at;
    // When the section has no non-blank line, at - 1 is the header itself, which r.begin always
    // follows, so the index never goes out of range.
    if (lines_[at - 1].eol.empty())
        lines_[at - 1].eol = "\r\n";
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Line{k + "=" + v, "\r\n"});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

void IniFile::WriteDate(std::string_view section, std::string_view key, TDateTime value) {
    // Only the date is written, in DateToStr form, which ReadDate reads back.
    WriteString(section, key, DateToStr(value.datePart()));
}

void IniFile::EraseSection(std::string_view section) {
    const std::string s = toFile(section);
    Range r{};
    // Repeated until none is left, so every copy of a repeated section goes, from its header to
    // the next header.
    while (findSection(s, r))
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(r.header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(r.end));
}

void IniFile::ReplaceSection(std::string_view section,
                             const std::vector<std::pair<std::string, std::string>>& lines) {
    EraseSection(section);
    // A name that would make its line a header or a comment takes the general way, which
    // gives such a line its own meaning.
    for (const auto& [name, value] : lines) {
        // The view must not outlive the line it looks into.
        const std::string linea = singleLine(name);
        const std::string_view t = trim(linea);
        // The check uses the name as it would be written, with line breaks turned to blanks and
        // the ends trimmed.
        if (!t.empty() && (t.front() == '[' || t.front() == ';')) {
            for (const auto& [n, v] : lines)
                WriteString(section, n, v);
            return;
        }
    }
    // An empty list only removes the section.
    if (lines.empty())
        return;
    // The section goes at the end of the file, as WriteString adds a missing one.
    if (!lines_.empty()) {
        if (lines_.back().eol.empty())
            lines_.back().eol = "\r\n";
        if (!trim(lines_.back().text).empty())
            lines_.push_back({"", "\r\n"});
    }
    lines_.push_back({"[" + singleLine(section) + "]", "\r\n"});
    // A repeated name updates its earlier line instead of adding one, so the section reads as the
    // same WriteString calls would leave it. The map holds the key as keyLine reads the new line
    // back.
    std::unordered_map<std::string, std::size_t> riga; // folded name -> its key line
    for (const auto& [name, value] : lines) {
        const std::string k = singleLine(name);
        const std::string v = singleLine(value);
        if (const auto it = riga.find(fold(k)); it != riga.end()) {
            // As WriteString replaces a key that the section holds.
            std::string_view oldKey, oldValue;
            keyLine(lines_[it->second].text, oldKey, oldValue);
            if (unquoteAndCut(oldValue) != v)
                lines_[it->second].text = std::string(oldKey) + "=" + v;
            continue;
        }
        lines_.push_back({k + "=" + v, "\r\n"});
        std::string_view nuovaChiave, nuovoValore;
        if (keyLine(lines_.back().text, nuovaChiave, nuovoValore))
            riga.try_emplace(fold(nuovaChiave), lines_.size() - 1);
    }
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
    Range r{};
    if (!findSection(toFile(section), r))
        return;
    const std::size_t i = findKey(r, toFile(key));
    // Only the first matching key of the first matching section is removed.
    if (i != npos)
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace ledrix
