/*
 * Keeps a file that grows only at its end under an exclusive whole-file lock for as long as the
 * object lives: a handle with LockFileEx on Windows, a descriptor with flock elsewhere. The
 * constructor opens the file, refusing links and folders, then blocca takes the lock through
 * attendiBlocco. attendiBlocco tries every 100 ms, tells the caller once, checks for a stop
 * between tries and gives up after attesa.limite. size, lastByte and append then work on the
 * locked file, and every system failure goes through fail, which throws EFileError with the
 * system's reason.
 */
#include "platform/AppendFile.h"

#include "platform/Errors.h"
#include "platform/Interruzione.h"
#include "platform/MotivoErrore.h"
#include "platform/Paths.h"

#include <cerrno>
#include <system_error>
#include <thread>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ledrix {

namespace {

// The wait for a lock that another process holds: told once, bounded, and left at once when
// the run is asked to stop. `prova` takes the lock without waiting: true once taken.
template <class Prova>
void attendiBlocco(const std::filesystem::path& path, const AttesaBlocco& attesa, Prova prova) {
    const auto inizio = std::chrono::steady_clock::now();
    bool detto = false;
    while (!prova()) {
        if (!detto && attesa.inAttesa)
            attesa.inAttesa();
        detto = true;
        controllaInterruzione();
        // The limit is checked only after a failed try, so a limite of zero still makes one
        // attempt; the default 60 seconds allows about 600 tries.
        if (std::chrono::steady_clock::now() - inizio >= attesa.limite)
            throw EFileError(
                "Impossibile scrivere il file " + utf8FromPath(path) +
                ": un altro programma (forse un'altra esportazione in corso) lo tiene bloccato "
                "da più di " +
                std::to_string(
                    std::chrono::duration_cast<std::chrono::seconds>(attesa.limite).count()) +
                " secondi. Riprovare quando l'altra esportazione è terminata.");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

#ifdef _WIN32

namespace {

std::error_code winError(DWORD err) {
    return std::error_code(static_cast<int>(err), std::system_category());
}

} // namespace

void AppendFile::fail(int error) const {
    throw EFileError("Impossibile scrivere il file " + utf8FromPath(path_) + ": " +
                     motivoErrore(winError(static_cast<DWORD>(error))));
}

AppendFile::AppendFile(const std::filesystem::path& path, const AttesaBlocco& attesa)
    : path_(path) {
    const DWORD attrs = GetFileAttributesW(path.c_str());
    // INVALID_FILE_ATTRIBUTES means the file is missing, and OPEN_ALWAYS then creates it;
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link that appears after this check as itself, not its
    // target.
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        throw EFileError("Impossibile scrivere il file " + utf8FromPath(path_) +
                         ": è un collegamento o una cartella, non un file");
    // Shared for writing too: the lock below, not the sharing mode, keeps a second writer
    // waiting, so that it can say so and give up in time.
    handle_ = CreateFileW(path.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        fail(static_cast<int>(GetLastError()));
    blocca(attesa);
}

void AppendFile::blocca(const AttesaBlocco& attesa) {
    try {
        attendiBlocco(path_, attesa, [this] {
            OVERLAPPED ov{};
            // The range of MAXDWORD low and high covers every offset, bytes appended later
            // included; FAIL_IMMEDIATELY turns the call into a single try.
            if (LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                           MAXDWORD, MAXDWORD, &ov))
                return true;
            const DWORD err = GetLastError();
            // Only a lock held elsewhere means "try again"; any other code throws out of
            // attendiBlocco into the catch below.
            if (err != ERROR_LOCK_VIOLATION && err != ERROR_IO_PENDING)
                fail(static_cast<int>(err));
            return false;
        });
    } catch (...) {
        // The constructor is still running, so the destructor will not close the handle.
        CloseHandle(handle_);
        throw;
    }
}

AppendFile::~AppendFile() {
    OVERLAPPED ov{};
    UnlockFileEx(handle_, 0, MAXDWORD, MAXDWORD, &ov);
    CloseHandle(handle_);
}

std::uint64_t AppendFile::size() const {
    LARGE_INTEGER n{};
    if (!GetFileSizeEx(handle_, &n))
        fail(static_cast<int>(GetLastError()));
    return static_cast<std::uint64_t>(n.QuadPart);
}

char AppendFile::lastByte() const {
    const std::uint64_t n = size();
    if (n == 0)
        return 0;
    OVERLAPPED ov{};
    // The offset of the last byte is split into two 32-bit halves: a 5-byte file gives Offset 4
    // and OffsetHigh 0.
    ov.Offset = static_cast<DWORD>((n - 1) & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>((n - 1) >> 32);
    char c = 0;
    DWORD read = 0;
    if (!ReadFile(handle_, &c, 1, &read, &ov) || read != 1)
        fail(static_cast<int>(GetLastError()));
    return c;
}

void AppendFile::append(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // WriteFile takes a DWORD count, so at most 1 GiB goes per call; a 3 GiB append takes
        // three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle_, p, chunk, &written, nullptr))
            fail(static_cast<int>(GetLastError()));
        p += written;
        left -= written;
    }
    // append returns only once the bytes are on disk.
    if (!FlushFileBuffers(handle_))
        fail(static_cast<int>(GetLastError()));
}

#else

void AppendFile::fail(int error) const {
    throw EFileError("Impossibile scrivere il file " + utf8FromPath(path_) + ": " +
                     motivoErrore(error));
}

AppendFile::AppendFile(const std::filesystem::path& path, const AttesaBlocco& attesa)
    : path_(path) {
    // O_APPEND puts every write at the end; O_NOFOLLOW refuses a link; O_NONBLOCK keeps the open
    // from waiting on a FIFO.
    fd_ = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                 0644);
    if (fd_ < 0) {
        const int err = errno;
        // The errors that systems give for a link refused by O_NOFOLLOW, and for a folder.
        if (err == ELOOP || err == EMLINK || err == EISDIR)
            throw EFileError("Impossibile scrivere il file " + utf8FromPath(path_) +
                             ": è un collegamento o una cartella, non un file");
        fail(err);
    }
    struct stat st {};
    // The check runs on the opened descriptor, so a FIFO or device taken by the open is refused
    // too.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        throw EFileError("Impossibile scrivere il file " + utf8FromPath(path_) +
                         ": non è un file normale");
    }
    blocca(attesa);
}

void AppendFile::blocca(const AttesaBlocco& attesa) {
    try {
        attendiBlocco(path_, attesa, [this] {
            for (;;) {
                if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
                    return true;
                // EWOULDBLOCK means another process holds the lock; EINTR retries at once without
                // counting as a wait.
                if (errno == EWOULDBLOCK)
                    return false;
                if (errno != EINTR)
                    fail(errno);
            }
        });
    } catch (...) {
        ::close(fd_);
        throw;
    }
}

AppendFile::~AppendFile() {
    ::close(fd_); // lets the lock go too
}

std::uint64_t AppendFile::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        fail(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

char AppendFile::lastByte() const {
    const std::uint64_t n = size();
    if (n == 0)
        return 0;
    char c = 0;
    // pread reads at the offset without moving the descriptor's position.
    if (::pread(fd_, &c, 1, static_cast<off_t>(n - 1)) != 1)
        fail(errno);
    return c;
}

void AppendFile::append(std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // A short write moves on through the rest; EINTR retries the same bytes.
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd_) != 0)
        fail(errno);
}

#endif

} // namespace ledrix
