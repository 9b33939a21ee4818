#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace ledrix {

// Appends `riga` and the system's line end (CR LF on Windows) to the log `file`, which is made
// when missing and never written through a link, a folder or anything but a plain file.
// When the file then holds more than `limite` bytes, only its newest whole lines within half
// of `limite` stay, written in one step (writeFileAtomic): a log appended to every night must
// not fill the disk in the end. No lock is taken, so a run never waits for the log; a line
// that another process appends while the file is cut may be lost with the old lines.
// Throws EFileError "Impossibile scrivere il file <file>: <motivo>".
void aggiungiAlRegistro(const std::filesystem::path& file, std::string_view riga,
                        std::uintmax_t limite);

// The line end that aggiungiAlRegistro writes.
const char* fineRigaRegistro();

} // namespace ledrix
