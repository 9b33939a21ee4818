#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ledrix {

// A shared library loaded at run time (LoadLibraryW / dlopen), released with the object.
class SharedLibrary {
public:
    // Tries each candidate in turn (a bare name goes through the system's search, a path is
    // loaded as it stands) and keeps the first that loads. Throws EFileError naming the first
    // candidate, with the system's reason, when none loads.
    explicit SharedLibrary(const std::vector<std::filesystem::path>& candidates);
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // The exported symbol, or nullptr when the library has none of that name.
    void* symbol(const char* name) const;
    // The candidate that was loaded.
    const std::filesystem::path& path() const { return path_; }

private:
    void* handle_ = nullptr;
    std::filesystem::path path_;
};

} // namespace ledrix
