#include "platform/PermessiFile.h"

#include "platform/Errors.h"
#include "platform/MotivoErrore.h"

#ifndef _WIN32
#include <cerrno>

#include <sys/stat.h>
#endif

namespace ledrix {

#ifdef _WIN32

void modoDiFileNuovo(const std::filesystem::path&) {}

#else

void modoDiFileNuovo(const std::filesystem::path& file) {
    // umask can only be read by setting it: set back at once.
    const mode_t maschera = ::umask(0);
    ::umask(maschera);
    if (::chmod(file.c_str(), static_cast<mode_t>(0666 & ~maschera)) != 0) {
        const std::u8string nome = file.u8string();
        throw EFileError("Impossibile impostare i permessi di " +
                         std::string(nome.begin(), nome.end()) + ": " + motivoErrore(errno));
    }
}

#endif

} // namespace ledrix
