#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ledrix {

// A file that only ever grows at its end (the journal of exports). Opened without following
// a link and created when missing; while the object lives it holds an exclusive lock on the
// file, so that two processes never interleave what they append.
class AppendFile {
public:
    // Throws EFileError "Impossibile scrivere il file ...: <reason>" when the file cannot be
    // opened or created, and when a link or a folder stands in its place.
    explicit AppendFile(const std::filesystem::path& path);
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

    std::filesystem::path path_;
#ifdef _WIN32
    void* handle_;
#else
    int fd_;
#endif
};

} // namespace ledrix
