#pragma once

#include <filesystem>
#include <string_view>

namespace ledrix {

// Replaces `target` with `bytes` in one step: the bytes go to a temporary file in the same
// folder, are flushed to disk, and the temporary file is renamed over the target. On any
// failure the target keeps its previous content (or stays absent), no temporary file is
// left behind, and EFileError is thrown with an Italian text naming the file and the
// system's reason. An existing target that the process may not write is refused, as
// creating it anew would be.
void writeFileAtomic(const std::filesystem::path& target, std::string_view bytes);

} // namespace ledrix
