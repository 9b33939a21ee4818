#include "platform/AtomicFile.h"

#include "platform/Errors.h"
#include "platform/MotivoErrore.h"

#include <cctype>
#include <cerrno>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <fstream>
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

[[noreturn]] void fail(const std::filesystem::path& target, int err) {
    throw EFileError("Impossibile scrivere il file " + displayName(target) + ": " +
                     motivoErrore(err));
}

} // namespace

#ifdef _WIN32

std::string atomicTempTarget(std::string_view name) {
    constexpr std::string_view kSuffix = ".tmp";
    if (name.size() <= kSuffix.size() || name.substr(name.size() - kSuffix.size()) != kSuffix)
        return {};
    return std::string(name.substr(0, name.size() - kSuffix.size()));
}

void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     bool /*soloProprietario*/) {
    std::filesystem::path temp = target;
    temp += L".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            fail(target, EIO);
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw EFileError("Impossibile scrivere il file " + displayName(target) + ": " +
                         motivoErrore(ec));
    }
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
