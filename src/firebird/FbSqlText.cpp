// Rewriting of ":name" parameters into positional markers.
#include "firebird/Firebird.h"

namespace ledrix {

namespace {
bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '$';
}
} // namespace

RewrittenSql rewriteNamedParams(std::string_view sql) {
    RewrittenSql out;
    out.text.reserve(sql.size());
    const std::size_t n = sql.size();
    std::size_t i = 0;
    // Copies up to and including the closing text `close`, or to the end when it is missing.
    auto copyUntil = [&](std::size_t from, std::string_view close) {
        const std::size_t end = sql.find(close, from);
        const std::size_t stop = end == std::string_view::npos ? n : end + close.size();
        out.text.append(sql.substr(i, stop - i));
        i = stop;
    };
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // A doubled quote inside the literal reads as two adjacent literals: same result.
            copyUntil(i + 1, std::string_view(&sql[i], 1));
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            copyUntil(i + 2, "\n");
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            copyUntil(i + 2, "*/");
        } else if (c == ':' && i + 1 < n && isNameStart(sql[i + 1])) {
            std::size_t j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            out.names.emplace_back(sql.substr(i + 1, j - i - 1));
            out.text.push_back('?');
            i = j;
        } else {
            out.text.push_back(c);
            ++i;
        }
    }
    return out;
}

} // namespace ledrix
