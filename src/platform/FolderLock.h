#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace ledrix {

// An exclusive lock on a folder between processes: a hidden lock file in the folder, held
// with flock (LockFileEx on Windows) for as long as a FolderLock of it lives, and removed
// when the last one goes. The system lets the lock go with a process that dies, so a killed
// run never blocks the next one. Within one process the same folder may be locked again:
// the holders share the one lock.
class FolderLock {
public:
    static constexpr const char* kFileName = ".ledrix-export.lock";

    // The lock of `folder`, which must exist; nullopt when another process holds it. In a
    // folder where this process may create no file the lock is not needed (nothing of this
    // process can be written there) and is given without a lock file. Throws EFileError with
    // the system's reason when the lock file cannot be made or locked for another reason.
    static std::optional<FolderLock> tryLock(const std::filesystem::path& folder);

    FolderLock(FolderLock&&) noexcept = default;
    FolderLock& operator=(FolderLock&&) noexcept = default;
    ~FolderLock() = default;

    struct Held; // the lock file of one folder, open and locked

private:
    explicit FolderLock(std::shared_ptr<Held> held) : held_(std::move(held)) {}
    std::shared_ptr<Held> held_;
};

} // namespace ledrix
