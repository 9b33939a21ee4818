#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

// The name of the file that the temporary file `name` of writeFileAtomic was written for;
// empty when `name` is not one of its temporary names. A run that was killed while writing
// leaves such a file beside the target.
std::string atomicTempTarget(std::string_view name);

} // namespace ledrix
