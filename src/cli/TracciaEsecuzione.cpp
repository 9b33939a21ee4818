/*
 * Writes the trail of one batch run. inizio and fine each build a line stamped with the local time
 * and the program version, echo it on err unless the run is silent, and hand it to registra, which
 * appends it to a size-capped log beside the journal of exports. The iniziata_ flag makes the
 * first line appear exactly once, even when fine is called without inizio. The avvisato_ flag
 * limits a log that cannot be written to one warning.
 */
#include "cli/TracciaEsecuzione.h"

#include "cli/CodiciUscita.h"
#include "cli/Versione.h"
#include "journal/Giornale.h"
#include "platform/LocalTime.h"
#include "platform/Paths.h"
#include "platform/RegistroLimitato.h"

#include <ctime>
#include <exception>
#include <ostream>

namespace ledrix::cli {

namespace {

// "10/03/2024 02:30:00 Ledrix Export 1.0.0: "
std::string intestazione() {
    const std::tm t = localTime(std::time(nullptr));
    char ora[32] = {};
    // The 32-byte buffer holds the 19 characters of "dd/mm/yyyy hh:mm:ss" and their terminator.
    std::strftime(ora, sizeof ora, "%d/%m/%Y %H:%M:%S", &t);
    return std::string(ora) + " Ledrix Export " + versioneProgramma() + ": ";
}

} // namespace

TracciaEsecuzione::TracciaEsecuzione(std::filesystem::path config, std::ostream& err,
                                     bool silenzioso, std::uintmax_t limite)
    : config_(std::move(config)), err_(err), silenzioso_(silenzioso), limite_(limite) {}

std::filesystem::path TracciaEsecuzione::percorsoRegistro(const std::filesystem::path& config) {
    // The log goes in the same folder as the journal of exports that belongs to this config.ini.
    return percorsoGiornale(config).parent_path() / kFileRegistroEsecuzioni;
}

void TracciaEsecuzione::inizio(const std::string& periodo) {
    // A second call writes nothing, and so does a call after fine has already written the first
    // line itself.
    if (iniziata_)
        return;
    iniziata_ = true;
    const std::string riga = intestazione() + "inizio esportazione, config.ini " +
                             utf8FromPath(config_) + ". Periodo " + periodo + ".";
    if (!silenzioso_)
        err_ << riga << '\n' << std::flush;
    registra(riga);
}

void TracciaEsecuzione::fine(int codice) {
    // When the run ended before its period was known, this writes the first line with "non
    // stabilito"; after a real inizio it does nothing.
    inizio("non stabilito");
    const std::string riga = intestazione() + "fine esportazione, esito " + std::to_string(codice) +
                             ": " + significatoUscita(codice) + ".";
    // The warning of a log that cannot be written comes before the line that ends the run.
    registra(riga);
    if (!silenzioso_)
        err_ << riga << '\n' << std::flush;
}

void TracciaEsecuzione::registra(const std::string& riga) {
    const std::filesystem::path registro = percorsoRegistro(config_);
    try {
        aggiungiAlRegistro(registro, riga, limite_);
    } catch (const std::exception& e) {
        // Only the first failure is reported, so a run gives at most one warning, and the
        // exception never leaves registra.
        if (avvisato_)
            return;
        avvisato_ = true;
        err_ << "Attenzione: registro delle esecuzioni non aggiornato (" << e.what()
             << "). L'esportazione non ne dipende; rendere scrivibile " << utf8FromPath(registro)
             << " per ritrovarvi le esecuzioni.\n";
    }
}

} // namespace ledrix::cli
