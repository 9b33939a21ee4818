#include "platform/AtomicFile.h"

#include "platform/Errors.h"
#include "platform/MotivoErrore.h"

#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ledrix {

namespace {

std::string displayName(const std::filesystem::path& p) {
    const std::u8string u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

} // namespace

#ifdef _WIN32

namespace {

// The open temporary file: closed, and removed unless released, at the end.
class TempFile {
public:
    TempFile(HANDLE h, std::wstring path) : h_(h), path_(std::move(path)) {}
    ~TempFile() {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    HANDLE handle() const { return h_; }
    const std::wstring& path() const { return path_; }
    bool close() {
        const BOOL ok = CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok != 0;
    }
    void release() { path_.clear(); }

private:
    HANDLE h_;
    std::wstring path_;
};

[[noreturn]] void failWin(const std::filesystem::path& target, DWORD err) {
    throw EFileError("Impossibile scrivere il file " + displayName(target) + ": " +
                     motivoErrore(std::error_code(static_cast<int>(err), std::system_category())));
}

// A new file beside the target with a name no other writer uses at the same time.
TempFile createTemp(const std::filesystem::path& target) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = L".";
    const std::wstring stem = L"." + target.filename().wstring() + L".";
    for (unsigned attempt = 0;; ++attempt) {
        LARGE_INTEGER tick{};
        QueryPerformanceCounter(&tick);
        const std::wstring name =
            (folder /
             (stem + std::to_wstring(GetCurrentProcessId()) + L"-" +
              std::to_wstring(static_cast<unsigned long long>(tick.QuadPart) + attempt) + L".tmp"))
                .wstring();
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return TempFile(h, name);
        const DWORD err = GetLastError();
        if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt >= 100)
            failWin(target, err);
    }
}

} // namespace

// The temporary names above: "." + target + "." + process id + "-" + counter + ".tmp".
std::string atomicTempTarget(std::string_view name) {
    constexpr std::string_view kSuffix = ".tmp";
    if (name.size() <= kSuffix.size() + 1 || name.front() != '.' ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return {};
    const std::string_view rest = name.substr(1, name.size() - kSuffix.size() - 1);
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    const std::string_view id = rest.substr(dot + 1);
    const std::size_t dash = id.find('-');
    if (id.empty() || dash == std::string_view::npos || dash == 0 || dash + 1 == id.size())
        return {};
    for (std::size_t i = 0; i < id.size(); ++i)
        if (i != dash && !std::isdigit(static_cast<unsigned char>(id[i])))
            return {};
    return std::string(rest.substr(0, dot));
}

void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     bool /*soloProprietario*/) {
    const std::wstring targetPath = target.wstring();

    // A read-only file is refused as writing it in place would be; MoveFileEx would
    // otherwise fail with a less telling reason, or replace it on some file systems.
    const DWORD attrs = GetFileAttributesW(targetPath.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES) {
        if (attrs & FILE_ATTRIBUTE_DIRECTORY)
            throw EFileError("Impossibile scrivere il file " + displayName(target) +
                             ": esiste una cartella con questo nome");
        if (attrs & FILE_ATTRIBUTE_READONLY)
            failWin(target, ERROR_ACCESS_DENIED);
    }

    TempFile temp = createTemp(target);
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(temp.handle(), p, chunk, &written, nullptr))
            failWin(target, GetLastError());
        p += written;
        left -= written;
    }
    if (!FlushFileBuffers(temp.handle()))
        failWin(target, GetLastError());
    if (!temp.close())
        failWin(target, GetLastError());
    if (!MoveFileExW(temp.path().c_str(), targetPath.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        failWin(target, GetLastError());
    temp.release();
}

#else

namespace {

// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~TempFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    void release() { path_.clear(); }

private:
    int fd_;
    std::string path_;
};

[[noreturn]] void fail(const std::filesystem::path& target, int err) {
    throw EFileError("Impossibile scrivere il file " + displayName(target) + ": " +
                     motivoErrore(err));
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

// mkstemp's names: "." + target + "." + six letters or digits.
std::string atomicTempTarget(std::string_view name) {
    constexpr std::size_t kRandom = 6;
    if (name.size() < 1 + 1 + 1 + kRandom || name.front() != '.' ||
        name[name.size() - kRandom - 1] != '.')
        return {};
    for (const char c : name.substr(name.size() - kRandom))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return {};
    return std::string(name.substr(1, name.size() - kRandom - 2));
}

void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     bool soloProprietario) {
    const std::string targetPath = target.string();

    // A file that exists but may not be written is an error, as it would be when writing it
    // in place; the rename below would otherwise replace it.
    mode_t mode = soloProprietario ? S_IRUSR | S_IWUSR : newFileMode();
    struct stat st {};
    const bool exists = ::stat(targetPath.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            fail(target, EISDIR);
        if (::access(targetPath.c_str(), W_OK) != 0)
            fail(target, errno);
        mode = st.st_mode & 07777;
    }

    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string templ = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(templ.data());
    if (fd < 0)
        fail(target, errno);
    TempFile temp(fd, templ);

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(temp.fd(), p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(target, errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // A file of another user (a run as root over a user's config.ini) stays that user's: the
    // user's own runs must still be able to write it. Without the right to give the file away
    // the group alone is kept when it can be.
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(temp.fd(), st.st_uid, st.st_gid) != 0 &&
        ::fchown(temp.fd(), static_cast<uid_t>(-1), st.st_gid) != 0) {
        // Neither: the file becomes this user's, with its mode.
    }
    if (::fchmod(temp.fd(), mode) != 0)
        fail(target, errno);
    if (::fsync(temp.fd()) != 0)
        fail(target, errno);
    if (temp.close() != 0)
        fail(target, errno);
    if (::rename(temp.path().c_str(), targetPath.c_str()) != 0)
        fail(target, errno);
    temp.release();

    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

#endif

} // namespace ledrix
