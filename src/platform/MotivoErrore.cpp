/*
 * Turns failed file operations into Italian reasons for the operator, and makes quoted text
 * printable. motivoErrore maps an error code onto its portable condition and picks a fixed phrase,
 * falling back to the system's message; the errno overload wraps the value in the generic category
 * first. ostacoloAllaCartella walks the folder's path one part at a time and reports the first
 * existing part that is neither a folder nor a link to one. motivoCartellaNonCreata prefers that
 * finding over the error code, since the system reports such a part only as a name that already
 * exists.
 */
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

// errno values belong to the generic category, so they reach the same conditions and phrases as
// native codes.
std::string motivoErrore(int errnoValue) {
    return motivoErrore(std::error_code(errnoValue, std::generic_category()));
}

namespace {

// Goes through u8string so that the text is UTF-8 on every platform, not the native narrow
// encoding.
std::string testo(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

} // namespace

std::string ostacoloAllaCartella(const std::filesystem::path& cartella) {
    namespace fs = std::filesystem;
    fs::path parziale;
    // Parts are appended one by one, so each prefix of the normalized path is checked in order;
    // empty parts, as from a trailing separator, are skipped.
    for (const fs::path& parte : cartella.lexically_normal()) {
        if (parte.empty())
            continue;
        parziale /= parte;
        std::error_code e;
        const fs::file_status proprio = fs::symlink_status(parziale, e);
        // A status that cannot be read also ends the walk, leaving the reason to motivoErrore.
        if (e || proprio.type() == fs::file_type::not_found)
            break; // from here on the path was still to be made
        // symlink_status looks at the link itself; status then follows it so that its target can
        // be judged.
        if (fs::is_symlink(proprio)) {
            const fs::file_status bersaglio = fs::status(parziale, e);
            if (bersaglio.type() == fs::file_type::not_found)
                return testo(parziale) + " è un collegamento a " +
                       testo(fs::read_symlink(parziale, e)) + ", che non esiste";
            if (!fs::is_directory(bersaglio))
                return testo(parziale) + " è un collegamento a un file, non a una cartella";
        } else if (!fs::is_directory(proprio)) {
            return testo(parziale) + " è un file, non una cartella";
        }
    }
    return {};
}

std::string motivoCartellaNonCreata(const std::filesystem::path& cartella, std::error_code ec) {
    const std::string ostacolo = ostacoloAllaCartella(cartella);
    return ostacolo.empty() ? motivoErrore(ec) : ostacolo;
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
            // Example: byte 0x1B gives "\x1B", the high nibble 1 and the low nibble B.
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else
            out += ch;
    }
    return out;
}

} // namespace ledrix
