/*
 * Turns a platform error code into the system's message text: FormatMessageW plus a UTF-8
 * conversion on Windows, strerror elsewhere.
 */
#include "platform/SystemError.h"

#ifdef _WIN32
#include <windows.h>

#include <iterator>
#else
#include <cstring>
#endif

namespace ledrix {

#ifdef _WIN32

std::string systemErrorText(int code) {
    wchar_t buf[512];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(code), 0, buf, static_cast<DWORD>(std::size(buf)),
                             nullptr);
    // Drops the trailing line break, blanks and final period of the system text, so that the
    // message can sit inside a longer sentence.
    while (n > 0 &&
           (buf[n - 1] == L'\r' || buf[n - 1] == L'\n' || buf[n - 1] == L' ' || buf[n - 1] == L'.'))
        --n;
    // An unknown code or a failed lookup leaves no text, so the bare number is given instead.
    if (n == 0)
        return "errore " + std::to_string(code);
    const int len =
        WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(len), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buf, static_cast<int>(n), out.data(), len, nullptr, nullptr);
    return out;
}

#else

std::string systemErrorText(int code) {
    return std::strerror(code);
}

#endif

} // namespace ledrix
