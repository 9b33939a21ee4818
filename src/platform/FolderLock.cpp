#include "platform/FolderLock.h"

#include "platform/Errors.h"
#include "platform/MotivoErrore.h"

#include <map>
#include <mutex>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ledrix {

namespace fs = std::filesystem;

namespace {

std::string displayName(const fs::path& p) {
    const std::u8string u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

[[noreturn]] void fail(const fs::path& folder, std::error_code ec) {
    throw EFileError("Impossibile bloccare la cartella " + displayName(folder) +
                     " per l'esportazione: " + motivoErrore(ec));
}

// A link (or anything but a plain file) in the lock file's place is never followed: it could
// make the run create or lock a file anywhere.
[[noreturn]] void failNotAFile(const fs::path& folder) {
    throw EFileError("Impossibile bloccare la cartella " + displayName(folder) +
                     " per l'esportazione: " + FolderLock::kFileName +
                     " non è un file del programma ma un collegamento o una cartella; "
                     "rimuoverlo e ripetere l'esportazione.");
}

} // namespace

#ifdef _WIN32

struct FolderLock::Held {
    HANDLE handle = INVALID_HANDLE_VALUE;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        // Closing the last handle deletes the file (FILE_FLAG_DELETE_ON_CLOSE) and unlocks it.
        if (handle != INVALID_HANDLE_VALUE) {
            OVERLAPPED ov{};
            UnlockFileEx(handle, 0, 1, 0, &ov);
            CloseHandle(handle);
        }
    }
};

namespace {

// Null when another process holds the lock.
std::shared_ptr<FolderLock::Held> lockFile(const fs::path& folder) {
    const fs::path file = folder / FolderLock::kFileName;
    const DWORD attrs = GetFileAttributesW(file.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        failNotAFile(folder);
    auto held = std::make_shared<FolderLock::Held>();
    // A lock file that is being deleted by the holder that just let go refuses to open for a
    // moment: try again a few times before taking it for a real refusal.
    for (int attempt = 0;; ++attempt) {
        // A link put there since the check above is opened as itself, never followed.
        held->handle = CreateFileW(
            file.c_str(), GENERIC_READ | GENERIC_WRITE,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
            nullptr);
        if (held->handle != INVALID_HANDLE_VALUE)
            break;
        const DWORD err = GetLastError();
        if (err == ERROR_ACCESS_DENIED && attempt == 3)
            return held; // a folder closed to us: see tryLock
        if (err != ERROR_ACCESS_DENIED)
            fail(folder, std::error_code(static_cast<int>(err), std::system_category()));
        Sleep(50);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandle(held->handle, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        failNotAFile(folder);
    OVERLAPPED ov{};
    if (!LockFileEx(held->handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &ov)) {
        const DWORD err = GetLastError();
        if (err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING)
            return nullptr;
        fail(folder, std::error_code(static_cast<int>(err), std::system_category()));
    }
    return held;
}

} // namespace

#else

struct FolderLock::Held {
    int fd = -1;
    std::string path;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        // Removed while still locked: a process that opened it meanwhile finds, once it gets
        // the lock, that the file it holds is no longer the folder's and opens it again.
        if (!path.empty())
            ::unlink(path.c_str());
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

std::shared_ptr<FolderLock::Held> lockFile(const fs::path& folder) {
    const std::string file = (folder / FolderLock::kFileName).string();
    for (;;) {
        // The path is set once the lock is ours: only the holder removes the file.
        auto held = std::make_shared<FolderLock::Held>();
        // Never through a link; a FIFO in its place neither blocks the open nor passes.
        constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
        held->fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
        // A lock file left by a killed run of another user may be read only for us: a read
        // descriptor locks as well.
        if (held->fd < 0 && errno == EACCES) {
            held->fd = ::open(file.c_str(), O_RDONLY | kFlags);
            if (held->fd < 0 && errno == ENOENT)
                errno = EACCES; // none there, and none can be made
        }
        if (held->fd < 0 && (errno == ELOOP || errno == EISDIR || errno == EMLINK))
            failNotAFile(folder);
        if (held->fd < 0 && (errno == EACCES || errno == EROFS))
            return held; // a folder closed to us: see tryLock
        if (held->fd < 0)
            fail(folder, std::error_code(errno, std::generic_category()));
        struct stat opened {};
        if (::fstat(held->fd, &opened) != 0 || !S_ISREG(opened.st_mode))
            failNotAFile(folder);
        if (::flock(held->fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK)
                return nullptr;
            fail(folder, std::error_code(err, std::generic_category()));
        }
        struct stat mine {
        }, there{};
        if (::fstat(held->fd, &mine) == 0 && ::stat(file.c_str(), &there) == 0 &&
            mine.st_dev == there.st_dev && mine.st_ino == there.st_ino) {
            held->path = file;
            return held;
        }
        // The file was removed by the holder that let go: try with the folder's new one.
    }
}

} // namespace

#endif

std::optional<FolderLock> FolderLock::tryLock(const fs::path& folder) {
    // One lock per folder and process, shared by its holders.
    static std::mutex mutex;
    static std::map<fs::path, std::weak_ptr<Held>> held;
    // A child made by fork() has the parent's entries but not its locks.
    static unsigned long processo = 0;
#ifdef _WIN32
    const unsigned long questo = GetCurrentProcessId();
#else
    const auto questo = static_cast<unsigned long>(::getpid());
#endif
    std::error_code ec;
    fs::path key = fs::weakly_canonical(folder, ec);
    if (ec)
        key = fs::absolute(folder, ec).lexically_normal();
    const std::lock_guard<std::mutex> guard(mutex);
    if (processo != questo) {
        held.clear();
        processo = questo;
    }
    if (auto it = held.find(key); it != held.end()) {
        if (std::shared_ptr<Held> h = it->second.lock())
            return FolderLock(std::move(h));
        held.erase(it);
    }
    std::shared_ptr<Held> h = lockFile(folder);
    if (!h)
        return std::nullopt;
#ifdef _WIN32
    const bool senzaFile = h->handle == INVALID_HANDLE_VALUE;
#else
    const bool senzaFile = h->fd < 0;
#endif
    // Where this process may create no file it cannot mix files with another run either:
    // the lock is not needed, and the first file written reports the refusal.
    if (senzaFile)
        return FolderLock(std::move(h));
    held[key] = h;
    return FolderLock(std::move(h));
}

} // namespace ledrix
