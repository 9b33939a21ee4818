#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ledrix {

// An INI file with the behaviour of the Windows profile files, held in memory as the lines
// of the file (Windows-1252 bytes with their own line ends). Names and values cross the
// interface as UTF-8. A file that starts with the UTF-8 byte-order mark (Notepad writes one)
// is UTF-8 text: it is read and written as such, and keeps its mark. So is a file without the
// mark whose bytes are valid UTF-8 with at least one character beyond ASCII (an editor that
// saves UTF-8 by default): Windows-1252 text of Italian letters is never valid UTF-8. Lines
// end at CR LF, LF or a lone CR.
//
// Sections and keys compare ignoring letter case. Reading drops blanks around key and value,
// removes one pair of enclosing quotes (' or ") and cuts a value at 2047 characters; lines
// that are neither "[Section]" nor "key=value" (a ";" line is a comment) are ignored. Writing
// replaces the first occurrence of a key in place, adds a missing key at the end of its
// section and a missing section at the end of the file; erasing a section removes its header
// and lines. Writing the value that a key line already holds leaves the line as it is. Every
// other line keeps its bytes.
class IniFile {
public:
    static constexpr std::size_t kMaxValueLength = 2047;

    IniFile() = default;
    // Parses the bytes of a file.
    explicit IniFile(std::string_view bytes);

    // The file at `path`; a missing file gives an empty one. A file that exists and cannot
    // be read throws EFileError "Impossibile leggere <file>: <reason>": settings silently
    // replaced by their defaults would export somewhere else.
    static IniFile load(const std::filesystem::path& path);
    // As load(), but a file that exists and cannot be read throws EFileError
    // "Impossibile scrivere in <full path>: …": it must not be replaced by a file without its
    // lines.
    static IniFile loadForUpdate(const std::filesystem::path& path);

    // The bytes of the file as it stands in memory.
    std::string bytes() const;
    // Replaces the file at `path` atomically with bytes(): a temporary file in the same folder,
    // then a rename. Throws EFileError "Impossibile scrivere in <full path>: …"; the file on disk
    // is then unchanged.
    void save(const std::filesystem::path& path) const;

    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Whether the key's value is longer than a read gives it (kMaxValueLength).
    bool ValueCut(std::string_view section, std::string_view key) const;
    // How many "[section]" headers of that name the file holds (reads see the first).
    std::size_t SectionCount(std::string_view section) const;

    std::string ReadString(std::string_view section, std::string_view key,
                           std::string_view def) const;
    // Decimal, or hexadecimal after "0x"; anything else gives `def`.
    std::int32_t ReadInteger(std::string_view section, std::string_view key,
                             std::int32_t def) const;
    // An integer, non-zero meaning true.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    // Short date dd/mm/yyyy; empty or unreadable gives `def`.
    TDateTime ReadDate(std::string_view section, std::string_view key, TDateTime def) const;
    // Names of the key lines of the section in file order (duplicates included).
    std::vector<std::string> ReadSection(std::string_view section) const;
    // Name and value of each key line of the section in file order (each line's own value).
    std::vector<std::pair<std::string, std::string>>
    ReadSectionValues(std::string_view section) const;
    // Name of each key line of the section in file order with the value that a keyed read of
    // that name gives (the value of its first line); in time linear in the section's size.
    std::vector<std::pair<std::string, std::string>>
    ReadSectionKeyed(std::string_view section) const;
    std::vector<std::string> ReadSections() const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);
    // The date part alone, as dd/mm/yyyy.
    void WriteDate(std::string_view section, std::string_view key, TDateTime value);
    // Removes every "[section]" header of that name with all its lines.
    void EraseSection(std::string_view section);
    // As EraseSection(section) followed by WriteString(section, name, value) for each line in
    // order, in time linear in the number of lines: one key per name (ignoring letter case)
    // at the place of its first line, holding the value of its last.
    void ReplaceSection(std::string_view section,
                        const std::vector<std::pair<std::string, std::string>>& lines);
    void DeleteKey(std::string_view section, std::string_view key);

private:
    struct Line {
        std::string text; // Windows-1252, without line end
        std::string eol;  // "\r\n", "\n" or "" (last line without end)
    };
    struct Range {
        std::size_t header, begin, end; // header line, first and past-last line of the body
    };

    bool findSection(const std::string& name, Range& r) const;
    // Index of the first key line `key` within the range, or npos.
    std::size_t findKey(const Range& r, const std::string& key) const;
    // `name` with its letters folded as names compare: equal folds, equal names.
    std::string fold(std::string_view name) const;

    // Text of the file from and to UTF-8.
    std::string fromFile(std::string_view text) const;
    std::string toFile(std::string_view utf8) const;
    std::string singleLine(std::string_view utf8) const;

    std::vector<Line> lines_;
    bool utf8_ = false; // the file is UTF-8 text
    bool bom_ = false;  // and starts with the byte-order mark
};

} // namespace ledrix
