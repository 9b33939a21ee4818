#include "platform/AtomicFile.h"

#include "platform/Errors.h"
#include "platform/MotivoErrore.h"
#include "platform/Paths.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ledrix {

namespace fs = std::filesystem;

namespace {

std::string displayName(const fs::path& p) {
    return utf8FromPath(p);
}

// The marks of the program's temporary names: "." + target + ".ledrix-" + 8 hex digits +
// ".tmp". Distinct enough that no file of anyone else is taken for one.
constexpr std::string_view kTempMark = ".ledrix-";
constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kTempTag = 8;

std::uint32_t processId() {
#ifdef _WIN32
    return static_cast<std::uint32_t>(GetCurrentProcessId());
#else
    return static_cast<std::uint32_t>(::getpid());
#endif
}

// A tag unlikely to be taken by a writer of the same file at the same moment; a name that is
// taken all the same is refused by the exclusive creation and another tag tried.
std::string tempName(const std::string& targetName) {
    static std::atomic<std::uint32_t> counter{0};
    static const std::uint32_t seed = [] {
        std::random_device rd;
        return rd() ^ static_cast<std::uint32_t>(
                          std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    const std::uint32_t tag = seed ^ (counter.fetch_add(1) * 2654435761u) ^ (processId() * 40503u);
    char hex[kTempTag + 1];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(tag));
    return "." + targetName + std::string(kTempMark) + hex + std::string(kTempSuffix);
}

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// The note of a set: the temporary file and target of every file, one pair a line.
constexpr std::string_view kNoteHeader = "ledrix-export insieme 1";
constexpr std::string_view kNoteEnd = "fine";

bool plainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\:") == std::string_view::npos;
}

struct NoteEntry {
    std::string temp, target;
};

// The entries of the note in `folder`; nullopt when there is none. A note that is not the
// program's whole note (it is written in one step, so this is someone else's file) gives
// no entry.
std::optional<std::vector<NoteEntry>> readNote(const fs::path& folder) {
    const fs::path note = folder / kAtomicSetNote;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(note, ec);
    if (ec || st.type() == fs::file_type::not_found)
        return std::nullopt;
    std::vector<NoteEntry> entries;
    if (st.type() != fs::file_type::regular)
        return entries;
    std::ifstream in(note, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; lines.size() < 1000 && std::getline(in, line);)
        lines.push_back(line);
    if (lines.size() < 2 || lines.front() != kNoteHeader || lines.back() != kNoteEnd)
        return entries;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::size_t tab = lines[i].find('\t');
        if (tab == std::string::npos)
            return std::vector<NoteEntry>{};
        NoteEntry e{lines[i].substr(0, tab), lines[i].substr(tab + 1)};
        // Only a temporary file of the program, over the target it was written for.
        if (!plainName(e.temp) || !plainName(e.target) || atomicTempTarget(e.temp) != e.target)
            return std::vector<NoteEntry>{};
        entries.push_back(std::move(e));
    }
    return entries;
}

bool isPlainFile(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() == fs::file_type::regular;
}

} // namespace

std::string atomicTempTarget(std::string_view name) {
    if (name.size() > 1 && name.front() == '.' && endsWith(name, kTempSuffix)) {
        const std::string_view rest = name.substr(1, name.size() - 1 - kTempSuffix.size());
        if (rest.size() > kTempMark.size() + kTempTag) {
            const std::string_view tag = rest.substr(rest.size() - kTempTag);
            const std::string_view mark =
                rest.substr(rest.size() - kTempTag - kTempMark.size(), kTempMark.size());
            bool hex = mark == kTempMark;
            for (const char c : tag)
                hex = hex && std::isxdigit(static_cast<unsigned char>(c));
            if (hex)
                return std::string(rest.substr(0, rest.size() - kTempTag - kTempMark.size()));
        }
        // Earlier Windows builds: "." + target + "." + process id + "-" + counter + ".tmp".
        const std::size_t dot = rest.rfind('.');
        if (dot != std::string_view::npos && dot > 0) {
            const std::string_view id = rest.substr(dot + 1);
            const std::size_t dash = id.find('-');
            bool digits = dash != std::string_view::npos && dash > 0 && dash + 1 < id.size();
            for (std::size_t i = 0; digits && i < id.size(); ++i)
                digits = i == dash || std::isdigit(static_cast<unsigned char>(id[i]));
            if (digits)
                return std::string(rest.substr(0, dot));
        }
    }
    return {};
}

#ifdef _WIN32

namespace {

// The temporary file: closed, and removed unless released, at the end.
class TempFile {
public:
    TempFile(HANDLE h, fs::path path, std::string name)
        : h_(h), path_(std::move(path)), name_(std::move(name)) {}
    TempFile(TempFile&& o) noexcept
        : h_(std::exchange(o.h_, INVALID_HANDLE_VALUE)), path_(std::move(o.path_)),
          name_(std::move(o.name_)) {
        o.path_.clear();
    }
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile() {
        if (h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }

    HANDLE handle() const { return h_; }
    const fs::path& path() const { return path_; }
    const std::string& name() const { return name_; }
    bool close() {
        const BOOL ok = CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok != 0;
    }
    void release() { path_.clear(); }

private:
    HANDLE h_;
    fs::path path_;
    std::string name_;
};

std::error_code winError(DWORD err) {
    return std::error_code(static_cast<int>(err), std::system_category());
}

[[noreturn]] void failWin(const fs::path& target, DWORD err) {
    throw EFileError("Impossibile scrivere il file " + displayName(target) + ": " +
                     motivoErrore(winError(err)));
}

// A new file beside the target; an existing name (a link too) is never opened.
TempFile createTemp(const fs::path& target) {
    fs::path folder = target.parent_path();
    if (folder.empty())
        folder = L".";
    const std::string targetName = utf8FromPath(target.filename());
    for (unsigned attempt = 0;; ++attempt) {
        std::string name = tempName(targetName);
        const fs::path path = folder / pathFromUtf8(name);
        HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return TempFile(h, path, std::move(name));
        const DWORD err = GetLastError();
        if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt >= 100)
            failWin(target, err);
    }
}

// The whole future content of `target` in a temporary file beside it, on disk and closed.
TempFile writeTemp(const fs::path& target, std::string_view bytes) {
    // A read-only file is refused as writing it in place would be; MoveFileEx would
    // otherwise fail with a less telling reason, or replace it on some file systems.
    const DWORD attrs = GetFileAttributesW(target.c_str());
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
    return temp;
}

// Renames `from` over `to`; the system's error code when it cannot.
std::error_code replaceFile(const fs::path& from, const fs::path& to) {
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return winError(GetLastError());
}

void syncFolder(const fs::path&) {
    // MOVEFILE_WRITE_THROUGH already waits for each rename to reach the disk.
}

} // namespace

void writeFileAtomic(const fs::path& target, std::string_view bytes, bool /*soloProprietario*/) {
    TempFile temp = writeTemp(target, bytes);
    if (const std::error_code ec = replaceFile(temp.path(), target))
        failWin(target, static_cast<DWORD>(ec.value()));
    temp.release();
}

#else

namespace {

// Closes the descriptor and removes the temporary file unless released.
class TempFile {
public:
    TempFile(int fd, fs::path path, std::string name)
        : fd_(fd), path_(std::move(path)), name_(std::move(name)) {}
    TempFile(TempFile&& o) noexcept
        : fd_(std::exchange(o.fd_, -1)), path_(std::move(o.path_)), name_(std::move(o.name_)) {
        o.path_.clear();
    }
    TempFile& operator=(TempFile&&) = delete;
    ~TempFile() {
        if (fd_ >= 0)
            ::close(fd_);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    int fd() const { return fd_; }
    const fs::path& path() const { return path_; }
    const std::string& name() const { return name_; }
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    void release() { path_.clear(); }

private:
    int fd_;
    fs::path path_;
    std::string name_;
};

[[noreturn]] void fail(const fs::path& target, int err) {
    throw EFileError("Impossibile scrivere il file " + displayName(target) + ": " +
                     motivoErrore(err));
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

fs::path folderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// A new file beside the target. Created exclusively and without following a link: a name
// that exists, a planted link included, is never opened.
TempFile createTemp(const fs::path& target) {
    const fs::path folder = folderOf(target);
    for (unsigned attempt = 0;; ++attempt) {
        std::string name = tempName(target.filename().string());
        const fs::path path = folder / name;
        const int fd =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return TempFile(fd, path, std::move(name));
        if (errno != EEXIST || attempt >= 100)
            fail(target, errno);
    }
}

// The whole future content of `target` in a temporary file beside it, with the target's
// mode and owner, on disk and closed.
TempFile writeTemp(const fs::path& target, std::string_view bytes, bool soloProprietario) {
    // A file that exists but may not be written is an error, as it would be when writing it
    // in place; the rename would otherwise replace it.
    mode_t mode = soloProprietario ? S_IRUSR | S_IWUSR : newFileMode();
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            fail(target, EISDIR);
        if (::access(target.c_str(), W_OK) != 0)
            fail(target, errno);
        mode = st.st_mode & 07777;
    }

    TempFile temp = createTemp(target);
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
    return temp;
}

std::error_code replaceFile(const fs::path& from, const fs::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0)
        return {};
    return std::error_code(errno, std::generic_category());
}

// Makes the renames in `folder` durable.
void syncFolder(const fs::path& folder) {
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

} // namespace

void writeFileAtomic(const fs::path& target, std::string_view bytes, bool soloProprietario) {
    TempFile temp = writeTemp(target, bytes, soloProprietario);
    if (const std::error_code ec = replaceFile(temp.path(), target))
        fail(target, ec.value());
    temp.release();
    syncFolder(folderOf(target));
}

#endif

struct AtomicFileSet::Impl {
    struct Entry {
        std::string name;
        fs::path target;
        TempFile temp;
    };
    fs::path folder;
    std::vector<Entry> entries;
};

AtomicFileSet::AtomicFileSet(fs::path folder) : d_(std::make_unique<Impl>()) {
    d_->folder = std::move(folder);
}

AtomicFileSet::~AtomicFileSet() = default;

void AtomicFileSet::add(const std::string& name, std::string_view bytes) {
    const fs::path target = d_->folder / pathFromUtf8(name);
#ifdef _WIN32
    TempFile temp = writeTemp(target, bytes);
#else
    TempFile temp = writeTemp(target, bytes, false);
#endif
    d_->entries.push_back({name, target, std::move(temp)});
}

void AtomicFileSet::commit(const std::function<void(const std::string&)>& afterEach) {
    std::string note = std::string(kNoteHeader) + "\n";
    for (const Impl::Entry& e : d_->entries)
        note += e.temp.name() + "\t" + e.name + "\n";
    note += std::string(kNoteEnd) + "\n";
    // Once the note is on disk, a process killed below leaves the set to be completed.
    writeFileAtomic(d_->folder / kAtomicSetNote, note);
    for (Impl::Entry& e : d_->entries) {
        if (const std::error_code ec = replaceFile(e.temp.path(), e.target)) {
            for (Impl::Entry& rest : d_->entries)
                rest.temp.release();
            throw EFileError("Impossibile sostituire il file " + displayName(e.target) + ": " +
                             motivoErrore(ec) +
                             ". Una parte dei file è già stata sostituita: la prossima "
                             "esportazione in questa cartella completa la sostituzione.");
        }
        e.temp.release();
        if (afterEach)
            afterEach(e.name);
    }
    syncFolder(d_->folder);
    std::error_code ec;
    fs::remove(d_->folder / kAtomicSetNote, ec);
    syncFolder(d_->folder);
    d_->entries.clear();
}

InterruptedSet completeInterruptedSet(const fs::path& folder) {
    InterruptedSet r;
    const auto entries = readNote(folder);
    if (!entries)
        return r;
    r.found = true;
    for (const NoteEntry& e : *entries) {
        const fs::path temp = folder / pathFromUtf8(e.temp);
        if (!isPlainFile(temp))
            continue; // already in place
        if (const std::error_code ec = replaceFile(temp, folder / pathFromUtf8(e.target)))
            r.failed.push_back(e.target + ": " + motivoErrore(ec));
        else
            r.files.push_back(e.target);
    }
    syncFolder(folder);
    std::error_code ec;
    fs::remove(folder / kAtomicSetNote, ec);
    syncFolder(folder);
    return r;
}

InterruptedSet pendingInterruptedSet(const fs::path& folder) {
    InterruptedSet r;
    const auto entries = readNote(folder);
    if (!entries)
        return r;
    r.found = true;
    for (const NoteEntry& e : *entries)
        if (isPlainFile(folder / pathFromUtf8(e.temp)))
            r.files.push_back(e.target);
    return r;
}

} // namespace ledrix
