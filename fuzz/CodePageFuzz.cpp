// Windows-1252 and UTF-8 conversions of every text that crosses a file or the database.
#include "FuzzCheck.h"
#include "platform/CodePage.h"
#include "platform/Utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

using namespace ledrix;
using fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Bytes of the code page survive the way through UTF-8.
    const std::string utf8 = Win1252ToUtf8(bytes);
    check(Utf8ToWin1252(utf8) == bytes);
    check(Utf8Length(utf8) == bytes.size());
    // Any text becomes one byte per character.
    const std::string encoded = Utf8ToWin1252(bytes);
    check(encoded.size() == Utf8Length(bytes));
    check(Latin1ToUtf8(bytes).size() >= bytes.size());
    (void)Utf8Upper(bytes);
    (void)Utf8Left(bytes, size / 2);
    (void)Utf8Mid(bytes, size / 3, size / 3);
    (void)Trim(bytes);
    return 0;
}
