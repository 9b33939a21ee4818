#include "platform/Console.h"

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

namespace ledrix {

#ifdef _WIN32

namespace {

std::string toUtf8(const wchar_t* w) {
    const int len = static_cast<int>(wcslen(w));
    if (len == 0)
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, len, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, len, out.data(), n, nullptr, nullptr);
    return out;
}

// Frees what CommandLineToArgvW allocated.
struct LocalMemory {
    LPWSTR* p;
    ~LocalMemory() { LocalFree(p); }
};

} // namespace

std::vector<std::string> programArguments(int argc, char** argv) {
    int n = 0;
    const LocalMemory wide{CommandLineToArgvW(GetCommandLineW(), &n)};
    if (wide.p == nullptr)
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < n; ++i)
        args.push_back(toUtf8(wide.p[i]));
    return args;
}

Utf8Console::Utf8Console() : previous_(GetConsoleOutputCP()) {
    if (previous_ != 0)
        SetConsoleOutputCP(CP_UTF8);
}

Utf8Console::~Utf8Console() {
    if (previous_ != 0)
        SetConsoleOutputCP(previous_);
}

#else

std::vector<std::string> programArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

#endif

} // namespace ledrix
