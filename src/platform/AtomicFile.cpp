#include "platform/AtomicFile.h"

#include "platform/Errors.h"
#include "platform/SystemError.h"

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
                     systemErrorText(static_cast<int>(err)));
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

void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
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
                     std::system_category().message(err));
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

} // namespace

void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes) {
    const std::string targetPath = target.string();

    // A file that exists but may not be written is an error, as it would be when writing it
    // in place; the rename below would otherwise replace it.
    mode_t mode = newFileMode();
    struct stat st {};
    if (::stat(targetPath.c_str(), &st) == 0) {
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
