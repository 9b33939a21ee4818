// The ":name" parameter scanner on arbitrary SQL text.
#include "FuzzCheck.h"
#include "firebird/Firebird.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

using namespace ledrix;
using fuzz::check;

namespace {

bool nameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view sql(reinterpret_cast<const char*>(data), size);
    const RewrittenSql rw = rewriteNamedParams(sql);
    // Each name became one "?", nothing else changed length.
    const auto marks = [](std::string_view s) { return std::count(s.begin(), s.end(), '?'); };
    check(static_cast<std::size_t>(marks(rw.text) - marks(sql)) == rw.names.size());
    std::size_t lengths = 0;
    for (const std::string& n : rw.names) {
        check(!n.empty() && !(n[0] >= '0' && n[0] <= '9') && n[0] != '$');
        check(std::all_of(n.begin(), n.end(), nameChar));
        lengths += n.size() + 1;
    }
    check(rw.text.size() + lengths == sql.size() + rw.names.size());
    // The rewritten text has no parameter left.
    check(rewriteNamedParams(rw.text).names.empty());
    return 0;
}
