#pragma once

namespace ledrix::cli {

// The program's version as the build gives it (the project version of CMakeLists.txt).
const char* versioneProgramma();

} // namespace ledrix::cli
