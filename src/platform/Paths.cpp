/*
 * Converts between the program's UTF-8 file names and std::filesystem paths, finds the program,
 * home, documents and export folders, and tells whether two names denote one file or whether a
 * folder accepts new files. It also reports the system's path limits and path lengths counted in
 * the same units as those limits. Each system-dependent function has a Windows and a POSIX body,
 * chosen by _WIN32, with one signature.
 */
#include "platform/Paths.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <shlobj.h>
#else
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#endif

namespace ledrix {

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    // Building from a u8string makes the bytes read as UTF-8, not as the narrow code page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

bool stessoFileLocale(const std::filesystem::path& a, const std::filesystem::path& b) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // equivalent needs both files to exist; any error falls through to comparing normalised names.
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool uguali = fs::equivalent(a, b, ec);
        if (!ec)
            return uguali;
    }
    const auto norma = [](const fs::path& p) {
        std::error_code e;
        // weakly_canonical resolves links in the existing leading part; the fallback only folds
        // "." and "..".
        fs::path r = fs::weakly_canonical(p, e);
        if (e)
            r = fs::absolute(p, e).lexically_normal();
        return r;
    };
#ifdef _WIN32
    // File names on Windows ignore letter case.
    return CompareStringOrdinal(norma(a).c_str(), -1, norma(b).c_str(), -1, TRUE) == CSTR_EQUAL;
#else
    // Exact comparison: letter case matters here.
    return norma(a) == norma(b);
#endif
}

#ifdef _WIN32

// With MAX_PATH at 260 this gives folder 247, file 259 and name 255.
LimitiPercorso limitiPercorso() {
    // MAX_PATH with its terminating zero; a folder must leave room for an 8.3 file name.
    return {MAX_PATH - 12 - 1, MAX_PATH - 1, 255};
}

std::size_t lunghezzaPercorso(std::string_view utf8) {
    return pathFromUtf8(utf8).wstring().size();
}

std::size_t lunghezzaTemporaneo() {
    // "." + name + "." + process id + "-" + counter + ".tmp"
    return 1 + 1 + 10 + 1 + 20 + 4;
}

namespace {

std::filesystem::path knownFolder(REFKNOWNFOLDERID id) {
    PWSTR raw = nullptr;
    std::filesystem::path result;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw) == S_OK && raw != nullptr)
        result = std::filesystem::path(std::wstring(raw));
    CoTaskMemFree(raw); // also when the call failed
    return result;
}

} // namespace

const char* nativeSeparator() {
    return "\\";
}

std::filesystem::path executableFolder() {
    // Long paths: grow the buffer until the name fits.
    std::wstring buf(MAX_PATH, L'\0');
    // A result equal to the buffer size means the name was cut: the buffer doubles from 260 and
    // the loop stops once it reaches 32768 or more, falling back to the current folder.
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0)
            break;
        if (n < buf.size())
            return std::filesystem::path(buf.substr(0, n)).parent_path();
        if (buf.size() >= 32768)
            break;
        buf.resize(buf.size() * 2);
    }
    std::error_code ec;
    return std::filesystem::current_path(ec);
}

std::filesystem::path homeFolder() {
    return knownFolder(FOLDERID_Profile);
}

std::filesystem::path documentsFolder() {
    return knownFolder(FOLDERID_Documents);
}

std::string defaultExportFolder() {
    return "C:\\Esportazione Ledrix";
}

bool isWritableFolder(const std::filesystem::path& folder) {
    // Access rights on Windows are ACLs that no attribute shows: try to create a file.
    for (unsigned attempt = 0; attempt < 16; ++attempt) {
        const std::wstring candidate =
            (folder / (L".ledrix-prova-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                       std::to_wstring(GetTickCount64() + attempt)))
                .wstring();
        HANDLE h = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

#else

LimitiPercorso limitiPercorso() {
    // Limits of the root file system; pathconf gives -1 when there is none, hence the 4095 and 255
    // defaults.
    const long massimo = ::pathconf("/", _PC_PATH_MAX);
    const long nome = ::pathconf("/", _PC_NAME_MAX);
    // PATH_MAX counts the terminating zero.
    const std::size_t percorso = massimo > 0 ? static_cast<std::size_t>(massimo) - 1 : 4095;
    return {percorso, percorso, nome > 0 ? static_cast<std::size_t>(nome) : 255};
}

std::size_t lunghezzaPercorso(std::string_view utf8) {
    // Bytes of UTF-8, as POSIX counts them.
    return utf8.size();
}

std::size_t lunghezzaTemporaneo() {
    // "." + name + ".XXXXXX"
    return 1 + 7;
}

const char* nativeSeparator() {
    return "/";
}

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return exe.parent_path();
    return std::filesystem::current_path(ec);
}

std::filesystem::path homeFolder() {
    std::string home;
    // HOME wins when set and non-empty, then the password database; with neither the result is
    // empty.
    if (const char* h = std::getenv("HOME"); h != nullptr && *h != '\0') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir) {
        home = pw->pw_dir;
    }
    // "/home/u//" becomes "/home/u", but "/" alone stays.
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

std::filesystem::path documentsFolder() {
    return homeFolder();
}

std::string defaultExportFolder() {
    const std::string home = homeFolder().string();
    // A home of "/" gives "/Esportazione Ledrix", not "//Esportazione Ledrix".
    return (home == "/" ? "" : home) + "/Esportazione Ledrix";
}

bool isWritableFolder(const std::filesystem::path& folder) {
    // Creating an entry needs both write and search rights on the folder.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

#endif

} // namespace ledrix
