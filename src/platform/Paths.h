#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ledrix {

// File names inside the program are UTF-8 text; the system wants wide strings on Windows.
// These two are the only crossings between them.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& p);

// The folder separator of the system: "\" on Windows, "/" elsewhere.
const char* nativeSeparator();

// The folder that holds the running program (the current folder when the system cannot say).
std::filesystem::path executableFolder();

// The user's home folder and documents folder, empty when the system knows none. On Windows
// both come from the shell's known folders; elsewhere the documents folder is the home folder.
std::filesystem::path homeFolder();
std::filesystem::path documentsFolder();

// The folder proposed for the exports: "C:\Esportazione Ledrix" on Windows (the practices'
// habit), "Esportazione Ledrix" in the home folder elsewhere. UTF-8.
std::string defaultExportFolder();

// Whether two local file names name one file: through links, "..", a relative folder or, on
// Windows, another letter case. Names of files that do not exist are compared as absolute,
// normalised paths.
bool stessoFileLocale(const std::filesystem::path& a, const std::filesystem::path& b);

// Whether this process may create files in `folder` (which must exist).
bool isWritableFolder(const std::filesystem::path& folder);

// The longest paths the system takes, as it counts them (UTF-8 bytes on POSIX, UTF-16 units
// on Windows): of a folder that may be made, of a file, and of one name within a path.
struct LimitiPercorso {
    std::size_t cartella, file, nome;
};
LimitiPercorso limitiPercorso();
// The length of the UTF-8 path `utf8` as the system counts it.
std::size_t lunghezzaPercorso(std::string_view utf8);
// The length, as the system counts it, that the temporary file of writeFileAtomic adds to
// the name of the file it stands for.
std::size_t lunghezzaTemporaneo();

} // namespace ledrix
