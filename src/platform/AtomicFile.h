#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix {

// Replaces `target` with `bytes` in one step: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the target. On any
// failure the target keeps its previous content (or stays absent), no temporary file is
// left behind, and EFileError is thrown with an Italian text naming the file and the
// system's reason. An existing target that the process may not write is refused, as
// creating it anew would be.
// An existing target keeps its mode and, where the system lets the process give it, its
// owner and group. A new target gets the usual mode of new files, or with `soloProprietario`
// read and write for its owner alone (a file that holds a password; ignored on Windows,
// where the folder's access rules apply).
void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes,
                     bool soloProprietario = false);

// Files of one folder that change together. Each file is written whole to a temporary file
// beside its target and flushed to disk by `add`; no target changes before `commit`, which
// first writes a note naming every temporary file and its target (kAtomicSetNote, flushed
// too), then renames each temporary file over its target, then removes the note. A process
// killed between the renames leaves the note, by which completeInterruptedSet finishes the
// set later. Temporary files not yet in place go with the object, also on an exception.
class AtomicFileSet {
public:
    explicit AtomicFileSet(std::filesystem::path folder);
    ~AtomicFileSet();
    AtomicFileSet(const AtomicFileSet&) = delete;
    AtomicFileSet& operator=(const AtomicFileSet&) = delete;

    // Writes the future content of the file `name` (UTF-8, no folder part). Refuses, with
    // EFileError as writeFileAtomic does, a folder or a file that may not be written in the
    // target's place; the target keeps its mode and owner as there.
    void add(const std::string& name, std::string_view bytes);
    // Puts every file in place. `afterEach`, when given, is called with the name of each
    // file once it is in place. A rename that fails throws EFileError, and the note and the
    // remaining temporary files stay for completeInterruptedSet.
    void commit(const std::function<void(const std::string&)>& afterEach = {});

    struct Impl;

private:
    std::unique_ptr<Impl> d_;
};

// The note of an AtomicFileSet whose renames have started and not all ended.
inline constexpr const char* kAtomicSetNote = ".ledrix-export.pending";

// What a note of an interrupted set says. `found`: a note was there; `files`: the targets
// renamed now (completeInterruptedSet) or still to rename (pendingInterruptedSet); `failed`:
// "name: reason" of the targets that could not be renamed.
struct InterruptedSet {
    bool found = false;
    std::vector<std::string> files;
    std::vector<std::string> failed;
};

// Finishes the renames of a set whose commit was interrupted in `folder`, then removes the
// note. The caller holds the folder (FolderLock): no other commit runs there meanwhile.
InterruptedSet completeInterruptedSet(const std::filesystem::path& folder);
// The same note read without changing anything: the targets still waiting for their file.
InterruptedSet pendingInterruptedSet(const std::filesystem::path& folder);

// The name of the file that the temporary file `name` was written for by writeFileAtomic or
// AtomicFileSet; empty when `name` is not one of their temporary names. A run that was
// killed while writing leaves such a file beside the target.
std::string atomicTempTarget(std::string_view name);

} // namespace ledrix
