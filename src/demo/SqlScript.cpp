/*
 * Splits an SQL script into statements in one pass, character by character. Quoted strings, line
 * comments and block comments are stepped over whole, so a ';' inside them does not end a
 * statement. Each piece is then reduced by inizio to its first words in upper case, and daSaltare
 * decides from those words whether the piece is kept.
 */
#include "demo/SqlScript.h"

#include <cctype>

namespace ledrix::demo {

namespace {

// The first words of a statement, upper case, comments and blanks skipped.
std::string inizio(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    // At most 20 characters are collected, which is enough for every prefix daSaltare compares;
    // the longest is "CREATE DATABASE", at 15.
    while (i < s.size() && out.size() < 20) {
        if (s.substr(i, 2) == "--") {
            // The position stays on the newline, and the blank branch then turns it into a single
            // space between words.
            i = s.find('\n', i);
            if (i == std::string_view::npos)
                break;
        } else if (s.substr(i, 2) == "/*") {
            i = s.find("*/", i + 2);
            if (i == std::string_view::npos)
                break;
            i += 2;
        } else if (std::isspace(static_cast<unsigned char>(s[i]))) {
            // Runs of blanks collapse to one space and leading blanks add none, so "  set   names"
            // becomes "SET NAMES".
            if (!out.empty() && out.back() != ' ')
                out += ' ';
            ++i;
        } else {
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(s[i++])));
        }
    }
    return out;
}

// Prefix test through rfind at position 0. "CONNECT " and "INPUT " need a following space, so a
// statement starting with "CONNECTION" or "INPUTS" is kept.
bool daSaltare(const std::string& head) {
    for (const char* p :
         {"SET SQL DIALECT", "SET NAMES", "CREATE DATABASE", "CONNECT ", "COMMIT", "INPUT "})
        if (head.rfind(p, 0) == 0)
            return true;
    // An empty head means the piece held only blanks and comments, such as the text after the
    // final ';'.
    return head.empty();
}

} // namespace

std::vector<std::string> statementiSql(std::string_view script) {
    std::vector<std::string> out;
    std::size_t start = 0, i = 0;
    // The piece runs from start up to end, excluding end, so the ';' at end is dropped.
    auto chiudi = [&](std::size_t end) {
        const std::string_view s = script.substr(start, end - start);
        if (!daSaltare(inizio(s)))
            out.emplace_back(s);
    };
    while (i < script.size()) {
        const char c = script[i];
        if (c == '\'' || c == '"') {
            const std::size_t fine = script.find(c, i + 1);
            // A doubled quote, as in 'it''s', closes and reopens the string, so the scan still
            // ends after the last quote. An unclosed quote takes in the rest of the script.
            i = fine == std::string_view::npos ? script.size() : fine + 1;
        } else if (script.substr(i, 2) == "--") {
            const std::size_t fine = script.find('\n', i);
            i = fine == std::string_view::npos ? script.size() : fine + 1;
        } else if (script.substr(i, 2) == "/*") {
            const std::size_t fine = script.find("*/", i + 2);
            i = fine == std::string_view::npos ? script.size() : fine + 2;
        } else if (c == ';') {
            chiudi(i);
            // The next statement starts just after the ';'.
            start = ++i;
        } else {
            ++i;
        }
    }
    // Text after the last ';' is closed as well, so a final statement without ';' is kept.
    chiudi(script.size());
    return out;
}

} // namespace ledrix::demo
