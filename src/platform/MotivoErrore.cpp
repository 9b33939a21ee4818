#include "platform/MotivoErrore.h"

#include <cerrno>

namespace ledrix {

std::string motivoErrore(std::error_code ec) {
    // The generic condition maps Windows codes (ERROR_ACCESS_DENIED ...) as well as errno.
    const std::error_condition c = ec.default_error_condition();
    if (c == std::errc::permission_denied || c == std::errc::operation_not_permitted)
        return "permesso negato";
    if (c == std::errc::no_such_file_or_directory)
        return "la cartella o il file non esiste";
    if (c == std::errc::no_space_on_device)
        return "spazio su disco esaurito";
    if (c == std::errc::read_only_file_system)
        return "il disco è di sola lettura";
    if (c == std::errc::is_a_directory)
        return "è una cartella, non un file";
    if (c == std::errc::not_a_directory)
        return "una parte del percorso non è una cartella";
    if (c == std::errc::filename_too_long)
        return "percorso troppo lungo";
    if (c == std::errc::io_error)
        return "errore di lettura o scrittura del disco";
    if (c == std::errc::device_or_resource_busy || c == std::errc::text_file_busy)
        return "file in uso";
    if (c == std::errc::file_exists)
        return "esiste già";
    return ec.message();
}

std::string motivoErrore(int errnoValue) {
    return motivoErrore(std::error_code(errnoValue, std::generic_category()));
}

std::string conControlliVisibili(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == '\n')
            out += "\\n";
        else if (b == '\r')
            out += "\\r";
        else if (b == '\t')
            out += "\\t";
        else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else
            out += ch;
    }
    return out;
}

} // namespace ledrix
