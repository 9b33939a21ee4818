/*
 * Reads the host name and the effective user's name as UTF-8, with a Win32 and a POSIX version of
 * each, falling back to "?" or, for the POSIX user, the numeric uid.
 */
#include "platform/Identity.h"

#include "platform/Paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>
#endif

namespace ledrix {

#ifdef _WIN32

namespace {

std::string utf8(const std::wstring& w) {
    return utf8FromPath(std::filesystem::path(w));
}

} // namespace

std::string computerName() {
    wchar_t buf[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
    // On success n is the length without the closing null.
    if (!GetComputerNameW(buf, &n) || n == 0)
        return "?";
    return utf8(std::wstring(buf, n));
}

std::string userName() {
    wchar_t buf[257];
    DWORD n = 257;
    if (!GetUserNameW(buf, &n) || n <= 1)
        return "?";
    return utf8(std::wstring(buf, n - 1)); // n counts the closing null
}

#else

std::string computerName() {
    char buf[256] = {};
    // One byte is kept back so the zero-filled buffer stays terminated even when the name fills
    // it.
    if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0')
        return "?";
    return buf;
}

std::string userName() {
    // The user the files are written as: the effective one, not what the environment says.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return found->pw_name;
    // Any failure, no entry, or an empty name gives the uid as decimal text.
    return std::to_string(::geteuid());
}

#endif

} // namespace ledrix
