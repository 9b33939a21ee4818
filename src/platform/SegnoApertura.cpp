#include "platform/SegnoApertura.h"

#include "platform/Ambiente.h"
#include "platform/Paths.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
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

// The folder of the marks, made (open to every user) when missing; empty when it cannot be.
fs::path cartellaSegni() {
    std::error_code ec;
#ifdef _WIN32
    // The temporary folder is each user's own: the machine's shared data folder is not.
    fs::path base;
    if (const auto dati = variabileAmbiente("ProgramData"); dati && !dati->empty())
        base = pathFromUtf8(*dati) / "Ledrix Export";
    else
        base = fs::temp_directory_path(ec);
    const fs::path cartella = base / "database-aperti";
    fs::create_directories(cartella, ec);
#else
    const fs::path cartella = fs::temp_directory_path(ec) / "ledrix-export-database-aperti";
    if (ec)
        return {};
    if (::mkdir(cartella.c_str(), 0777) == 0)
        ::chmod(cartella.c_str(), 01777); // every user's marks, none removes another's
#endif
    return fs::is_directory(cartella, ec) ? cartella : fs::path();
}

// The mark's file: a fixed hash of the key (FNV-1a), the same in every process.
fs::path fileSegno(const std::string& chiave) {
    const fs::path cartella = cartellaSegni();
    if (cartella.empty())
        return {};
    std::uint64_t h = 14695981039346656037ULL;
    for (const unsigned char c : chiave) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    char nome[32];
    std::snprintf(nome, sizeof nome, "%016llx.lock", static_cast<unsigned long long>(h));
    return cartella / nome;
}

} // namespace

#ifdef _WIN32

struct SegnoApertura::Held {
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

HANDLE apri(const fs::path& file, DWORD creazione) {
    return CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, creazione,
                       FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE |
                           FILE_FLAG_OPEN_REPARSE_POINT,
                       nullptr);
}

std::shared_ptr<SegnoApertura::Held> blocca(const fs::path& file) {
    auto held = std::make_shared<SegnoApertura::Held>();
    held->handle = apri(file, OPEN_ALWAYS);
    if (held->handle == INVALID_HANDLE_VALUE)
        return nullptr;
    OVERLAPPED ov{};
    if (!LockFileEx(held->handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &ov))
        return nullptr;
    return held;
}

bool bloccatoAltrove(const fs::path& file) {
    SegnoApertura::Held prova;
    prova.handle = apri(file, OPEN_EXISTING);
    if (prova.handle == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_ACCESS_DENIED; // being deleted by its holder, or held
    OVERLAPPED ov{};
    if (LockFileEx(prova.handle, LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov))
        return false;
    const DWORD err = GetLastError();
    return err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING;
}

} // namespace

#else

struct SegnoApertura::Held {
    int fd = -1;
    std::string path;
    Held() = default;
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        // Removed while still locked: a process that opened it meanwhile finds, once it gets
        // the lock, that the file it holds is no longer the mark's and opens it again.
        if (!path.empty())
            ::unlink(path.c_str());
        if (fd >= 0)
            ::close(fd);
    }
};

namespace {

constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;

std::shared_ptr<SegnoApertura::Held> blocca(const fs::path& file) {
    for (;;) {
        auto held = std::make_shared<SegnoApertura::Held>();
        held->fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
        if (held->fd < 0)
            return nullptr;
        // Whatever the umask: another user's process must be able to look at it.
        ::fchmod(held->fd, 0666);
        struct stat aperto {};
        if (::fstat(held->fd, &aperto) != 0 || !S_ISREG(aperto.st_mode))
            return nullptr;
        if (::flock(held->fd, LOCK_EX | LOCK_NB) != 0)
            return nullptr;
        struct stat mio {
        }, li{};
        if (::fstat(held->fd, &mio) == 0 && ::stat(file.c_str(), &li) == 0 &&
            mio.st_dev == li.st_dev && mio.st_ino == li.st_ino) {
            held->path = file.string();
            return held;
        }
        // Removed by the holder that let go: again with the new file.
    }
}

bool bloccatoAltrove(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0)
        return false;
    const bool altrove = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return altrove;
}

} // namespace

#endif

namespace {

// The marks of this process, one per key, shared by their holders.
struct Registro {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<SegnoApertura::Held>> segni;
    // A child made by fork() has the parent's entries but not its locks.
    unsigned long processo = 0;

    void perQuestoProcesso() {
#ifdef _WIN32
        const unsigned long questo = GetCurrentProcessId();
#else
        const auto questo = static_cast<unsigned long>(::getpid());
#endif
        if (processo != questo) {
            segni.clear();
            processo = questo;
        }
    }
};

Registro& registro() {
    static Registro r;
    return r;
}

} // namespace

std::string SegnoApertura::chiave(const std::string& nome) {
    std::error_code ec;
    const fs::path p = pathFromUtf8(nome);
    // "server:path" names no file of this machine, and goes through a server that shares it.
    if (nome.empty() || !fs::is_regular_file(p, ec))
        return {};
    fs::path intero = fs::weakly_canonical(p, ec);
    if (ec)
        intero = fs::absolute(p, ec).lexically_normal();
    std::string k = utf8FromPath(intero);
#ifdef _WIN32
    for (char& c : k)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
#endif
    return k;
}

std::optional<SegnoApertura> SegnoApertura::segna(const std::string& chiave) {
    if (chiave.empty())
        return std::nullopt;
    Registro& r = registro();
    const std::lock_guard<std::mutex> guard(r.mutex);
    r.perQuestoProcesso();
    if (auto it = r.segni.find(chiave); it != r.segni.end()) {
        if (std::shared_ptr<Held> h = it->second.lock())
            return SegnoApertura(std::move(h));
        r.segni.erase(it);
    }
    const fs::path file = fileSegno(chiave);
    if (file.empty())
        return std::nullopt;
    std::shared_ptr<Held> h = blocca(file);
    if (!h)
        return std::nullopt;
    r.segni[chiave] = h;
    return SegnoApertura(std::move(h));
}

bool SegnoApertura::segnatoAltrove(const std::string& chiave) {
    if (chiave.empty())
        return false;
    Registro& r = registro();
    {
        const std::lock_guard<std::mutex> guard(r.mutex);
        r.perQuestoProcesso();
        if (auto it = r.segni.find(chiave); it != r.segni.end() && !it->second.expired())
            return false; // this process's own
    }
    const fs::path file = fileSegno(chiave);
    return !file.empty() && bloccatoAltrove(file);
}

} // namespace ledrix
