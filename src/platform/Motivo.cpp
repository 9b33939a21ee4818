#include "platform/Motivo.h"

namespace ledrix {

std::string motivoErrore(std::error_code ec) {
    // default_error_condition maps the native codes of the system (errno, or the Windows
    // error numbers) onto the portable ones.
    const std::error_condition c = ec.default_error_condition();
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted)
        return "permesso negato";
    if (c == std::errc::no_such_file_or_directory)
        return "file o cartella inesistente";
    if (c == std::errc::is_a_directory)
        return "è una cartella, non un file";
    if (c == std::errc::not_a_directory)
        return "una parte del percorso non è una cartella";
    if (c == std::errc::no_space_on_device)
        return "spazio su disco esaurito";
    if (c == std::errc::read_only_file_system)
        return "il disco è in sola lettura";
    if (c == std::errc::filename_too_long)
        return "percorso troppo lungo";
    if (c == std::errc::device_or_resource_busy || c == std::errc::text_file_busy)
        return "file in uso";
    return ec.message();
}

} // namespace ledrix
