/*
 * Adapts program start-up to the platform: arguments come as UTF-8, the three standard channels
 * are made sure to be open, and on Windows the console's output code page is UTF-8 while a
 * Utf8Console lives. On POSIX the arguments are taken from argv as they are, and Utf8Console does
 * nothing.
 */
#include "platform/Console.h"

#ifdef _WIN32
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>
#endif

namespace ledrix {

#ifdef _WIN32

namespace {

std::string toUtf8(const wchar_t* w) {
    const int len = static_cast<int>(wcslen(w));
    if (len == 0)
        return {};
    // The first call measures and the second fills; passing len rather than -1 keeps the
    // terminating null out of the result.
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
    // Index 0 of the wide list is the program name and is skipped, as argv[0] is; if the command
    // line cannot be parsed, argv is used unchanged.
    const LocalMemory wide{CommandLineToArgvW(GetCommandLineW(), &n)};
    if (wide.p == nullptr)
        return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
    std::vector<std::string> args;
    for (int i = 1; i < n; ++i)
        args.push_back(toUtf8(wide.p[i]));
    return args;
}

void apriCanaliStandard() {
    const DWORD canali[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int fd = 0; fd < 3; ++fd) {
        // -1: not open; -2: a program without a console, whose streams lead nowhere.
        const intptr_t h = _get_osfhandle(fd);
        if (h != -1 && h != -2)
            continue;
        const int nul = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
        if (nul < 0)
            continue;
        // When the null device already received number fd, no duplicate is needed.
        if (nul != fd) {
            _dup2(nul, fd);
            _close(nul);
        }
        // The Win32 standard handle is pointed at the new descriptor too, so that calls going
        // through GetStdHandle also reach the null device.
        SetStdHandle(canali[fd], reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
    }
}

Utf8Console::Utf8Console() : previous_(GetConsoleOutputCP()) {
    // A value of 0 means the process has no console: nothing is changed, and the destructor
    // restores nothing.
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

void apriCanaliStandard() {
    for (int fd = 0; fd < 3; ++fd) {
        // Only a descriptor that reports EBADF is replaced; an open one, or one that gives any
        // other error, is left alone.
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number: this one, as the lower ones are open by now.
        const int nul = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (nul >= 0 && nul != fd) {
            ::dup2(nul, fd);
            ::close(nul);
        }
    }
}

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

#endif

} // namespace ledrix
