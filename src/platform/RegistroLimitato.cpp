#include "platform/RegistroLimitato.h"

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/MotivoErrore.h"
#include "platform/Paths.h"

#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ledrix {

namespace {

[[noreturn]] void nonScrivibile(const std::filesystem::path& file, const std::string& motivo) {
    throw EFileError("Impossibile scrivere il file " + utf8FromPath(file) + ": " + motivo);
}

// The log opened for appending and reading back its end; closed with the object.
class FileRegistro {
public:
    explicit FileRegistro(const std::filesystem::path& file);
    ~FileRegistro();
    FileRegistro(const FileRegistro&) = delete;
    FileRegistro& operator=(const FileRegistro&) = delete;

    void aggiungi(std::string_view bytes);
    std::uintmax_t dimensione() const;
    // `n` bytes from `inizio` (fewer at the end of the file).
    std::string leggi(std::uintmax_t inizio, std::size_t n) const;

private:
    [[noreturn]] void errore(int codice) const;

    std::filesystem::path file_;
#ifdef _WIN32
    HANDLE h_;
#else
    int fd_;
#endif
};

#ifdef _WIN32

void FileRegistro::errore(int codice) const {
    nonScrivibile(file_, motivoErrore(std::error_code(codice, std::system_category())));
}

FileRegistro::FileRegistro(const std::filesystem::path& file) : file_(file) {
    const DWORD attrs = GetFileAttributesW(file.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES &&
        (attrs & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)))
        nonScrivibile(file, "è un collegamento o una cartella, non un file");
    // Shared for writing and renaming: two runs may append at once, and one may cut the log.
    h_ = CreateFileW(file.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h_ == INVALID_HANDLE_VALUE)
        errore(static_cast<int>(GetLastError()));
    if (GetFileType(h_) != FILE_TYPE_DISK) {
        CloseHandle(h_);
        nonScrivibile(file, "non è un file normale");
    }
}

FileRegistro::~FileRegistro() {
    CloseHandle(h_);
}

void FileRegistro::aggiungi(std::string_view bytes) {
    DWORD scritti = 0;
    if (!WriteFile(h_, bytes.data(), static_cast<DWORD>(bytes.size()), &scritti, nullptr) ||
        scritti != bytes.size())
        errore(static_cast<int>(GetLastError()));
}

std::uintmax_t FileRegistro::dimensione() const {
    LARGE_INTEGER n{};
    if (!GetFileSizeEx(h_, &n))
        errore(static_cast<int>(GetLastError()));
    return static_cast<std::uintmax_t>(n.QuadPart);
}

std::string FileRegistro::leggi(std::uintmax_t inizio, std::size_t n) const {
    std::string s(n, '\0');
    OVERLAPPED ov{};
    ov.Offset = static_cast<DWORD>(inizio & 0xFFFFFFFFu);
    ov.OffsetHigh = static_cast<DWORD>(inizio >> 32);
    DWORD letti = 0;
    if (!ReadFile(h_, s.data(), static_cast<DWORD>(n), &letti, &ov) &&
        GetLastError() != ERROR_HANDLE_EOF)
        errore(static_cast<int>(GetLastError()));
    s.resize(letti);
    return s;
}

#else

void FileRegistro::errore(int codice) const {
    nonScrivibile(file_, motivoErrore(codice));
}

FileRegistro::FileRegistro(const std::filesystem::path& file) : file_(file) {
    // O_NONBLOCK: a pipe in the file's place is refused instead of waiting for a reader.
    fd_ = ::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                 0644);
    if (fd_ < 0) {
        const int err = errno;
        if (err == ELOOP || err == EMLINK || err == EISDIR)
            nonScrivibile(file, "è un collegamento o una cartella, non un file");
        errore(err);
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        nonScrivibile(file, "non è un file normale");
    }
}

FileRegistro::~FileRegistro() {
    ::close(fd_);
}

void FileRegistro::aggiungi(std::string_view bytes) {
    // One write for the line: O_APPEND puts it whole after what another run appended.
    for (std::size_t fatti = 0; fatti < bytes.size();) {
        const ssize_t n = ::write(fd_, bytes.data() + fatti, bytes.size() - fatti);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            errore(errno);
        }
        fatti += static_cast<std::size_t>(n);
    }
}

std::uintmax_t FileRegistro::dimensione() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        errore(errno);
    return static_cast<std::uintmax_t>(st.st_size);
}

std::string FileRegistro::leggi(std::uintmax_t inizio, std::size_t n) const {
    std::string s(n, '\0');
    std::size_t letti = 0;
    while (letti < n) {
        const ssize_t r =
            ::pread(fd_, s.data() + letti, n - letti, static_cast<off_t>(inizio + letti));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            errore(errno);
        if (r == 0)
            break;
        letti += static_cast<std::size_t>(r);
    }
    s.resize(letti);
    return s;
}

#endif

} // namespace

const char* fineRigaRegistro() {
#ifdef _WIN32
    return "\r\n";
#else
    return "\n";
#endif
}

void aggiungiAlRegistro(const std::filesystem::path& file, std::string_view riga,
                        std::uintmax_t limite) {
    std::string resto;
    {
        FileRegistro registro(file);
        registro.aggiungi(std::string(riga) + fineRigaRegistro());
        const std::uintmax_t n = registro.dimensione();
        if (n <= limite)
            return;
        // The newest half, from the first line that starts within it: the byte before it is
        // read too, so that a line starting exactly there is kept whole.
        const std::uintmax_t meta = limite / 2;
        const std::uintmax_t inizio = n - meta - 1;
        const std::string coda = registro.leggi(inizio, static_cast<std::size_t>(meta + 1));
        const std::size_t a = coda.find('\n');
        resto = a == std::string::npos ? std::string() : coda.substr(a + 1);
    }
    // Written once the log is closed: Windows renames nothing over an open file.
    writeFileAtomic(file, resto);
}

} // namespace ledrix
