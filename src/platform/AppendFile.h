#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace ledrix {

// How long opening waits for another process that holds the file's lock, and whom it tells.
struct AttesaBlocco {
    std::chrono::milliseconds limite{std::chrono::seconds(60)};
    // Called once, when the file is found locked, before the wait starts.
    std::function<void()> inAttesa;
};

// A file that only ever grows at its end (the journal of exports). Opened without following
// a link and created when missing; while the object lives it holds an exclusive lock on the
// file, so that two processes never interleave what they append.
class AppendFile {
public:
    // Throws EFileError "Impossibile scrivere il file ...: <reason>" when the file cannot be
    // opened or created, when a link or a folder stands in its place, and when another
    // process still holds its lock after `attesa.limite`. A stop asked for from outside
    // while it waits throws EInterruzione.
    explicit AppendFile(const std::filesystem::path& path, const AttesaBlocco& attesa = {});
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    std::uint64_t size() const;
    // The last byte of the file; 0 when the file is empty.
    char lastByte() const;
    // Appends `bytes` and flushes them to disk. Throws EFileError.
    void append(std::string_view bytes);

private:
    [[noreturn]] void fail(int error) const;
    // Takes the lock, waiting as `attesa` says; throws with the file closed.
    void blocca(const AttesaBlocco& attesa);

    std::filesystem::path path_;
#ifdef _WIN32
    void* handle_;
#else
    int fd_;
#endif
};

} // namespace ledrix
