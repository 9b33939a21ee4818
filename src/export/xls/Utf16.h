#pragma once

#include <string>
#include <string_view>

namespace ledrix::xls {

// UTF-8 to UTF-16 code units; a malformed sequence becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);

} // namespace ledrix::xls
