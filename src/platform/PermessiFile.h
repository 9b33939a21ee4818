#pragma once

#include <filesystem>

namespace ledrix {

// Gives `file` the mode that a file this process makes gets by the usual rules: read and
// write for everyone, less the process's umask. For files made by a library that sets a mode
// of its own (the Firebird engine makes its databases 0660 whatever the umask). Throws
// EFileError naming the file. On Windows nothing changes: the folder's access rules apply.
void modoDiFileNuovo(const std::filesystem::path& file);

} // namespace ledrix
