#pragma once

#include "platform/AtomicFile.h"
#include "platform/FolderLock.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ledrix {

// The list files that the batch run leaves beside the export files.
inline constexpr const char* kFileListaConflitti = "ControlloCodiceFiscale.txt";
inline constexpr const char* kFileListaIncompleti = "AnagraficheIncomplete.txt";

// The export folder held by one run: made when missing (with its missing parents), locked
// against every other run of the program for as long as the object lives, its set of files
// completed when a run was killed while replacing them, and cleared of the temporary files
// that a killed run left there. Folders that it made and that are still empty when it goes
// are removed again: a run that wrote nothing leaves nothing.
class CartellaInUso {
public:
    // `cartella`: the export folder as the settings hold it (UTF-8, closing separator).
    // Throws EFileError "Cartella non raggiungibile: ..." when it cannot be made, and Error
    // "Un'altra esportazione è in corso in ..." when another run holds it.
    explicit CartellaInUso(const std::string& cartella);
    ~CartellaInUso();
    CartellaInUso(const CartellaInUso&) = delete;
    CartellaInUso& operator=(const CartellaInUso&) = delete;

    const std::filesystem::path& percorso() const { return percorso_; }
    // The files that a run killed between their replacements had left to replace, put in
    // place now; `found` is false when no such run was there.
    const InterruptedSet& serieCompletata() const { return serie_; }

private:
    void rilascia();

    std::filesystem::path percorso_;
    std::vector<std::filesystem::path> fatte_; // made by this run, innermost first
    std::optional<FolderLock> blocco_;
    InterruptedSet serie_;
};

// What the operator reads about `serie` in `cartella`: which files were put in place and
// which could not be; empty when there was nothing to complete.
std::string avvisoSerieCompletata(const InterruptedSet& serie, const std::string& cartella);

// Removes from `cartella` the temporary files of the program's own files (export and list
// files, under any prefix) that a killed run left behind; nothing else is touched.
void RimuoviTemporaneiRimasti(const std::filesystem::path& cartella);

} // namespace ledrix
