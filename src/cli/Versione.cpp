/*
 * Returns the version string that the build defines as LEDRIX_VERSION; a build without it stops at
 * the #error.
 */
#include "cli/Versione.h"

#ifndef LEDRIX_VERSION
#error "LEDRIX_VERSION comes from the build (CMakeLists.txt)"
#endif

namespace ledrix::cli {

const char* versioneProgramma() {
    return LEDRIX_VERSION;
}

} // namespace ledrix::cli
