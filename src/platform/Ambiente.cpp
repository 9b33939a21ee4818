/*
 * Gives the value of an environment variable as UTF-8, or nullopt when it is not set: on Windows
 * it reads the wide environment and converts the value to UTF-8, elsewhere it returns the bytes
 * getenv gives.
 */
#include "platform/Ambiente.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ledrix {

#ifdef _WIN32

std::optional<std::string> variabileAmbiente(const char* nome) {
    // The wide environment: a value with letters outside the ANSI code page arrives whole.
    std::wstring w;
    // Each byte of the name is widened alone, which spells the wide name correctly only for ASCII
    // names.
    for (const char* p = nome; *p; ++p)
        w += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    const wchar_t* v = _wgetenv(w.c_str());
    if (v == nullptr)
        return std::nullopt;
    const int len = static_cast<int>(wcslen(v));
    if (len == 0)
        return std::string();
    // The first call only measures the UTF-8 length; the second fills a buffer of exactly that
    // size.
    const int n = WideCharToMultiByte(CP_UTF8, 0, v, len, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, v, len, out.data(), n, nullptr, nullptr);
    return out;
}

#else

std::optional<std::string> variabileAmbiente(const char* nome) {
    const char* v = std::getenv(nome);
    if (v == nullptr)
        return std::nullopt;
    return std::string(v);
}

#endif

} // namespace ledrix
