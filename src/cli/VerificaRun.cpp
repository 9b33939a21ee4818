/*
 * Runs --verifica: it picks config.ini, checks the export folder against the journal of exports
 * beside it, prints the report and turns the faults into the exit code.
 */
#include "cli/VerificaRun.h"

#include "config/TConfigurazione.h"
#include "journal/Giornale.h"
#include "journal/Verifica.h"
#include "platform/Paths.h"

#include <ostream>

namespace ledrix::cli {

int eseguiVerifica(const VerificaOptions& options, std::ostream& out, std::ostream& err) {
    try {
        const std::filesystem::path config =
            options.config ? *options.config : TConfigurazione::defaultIniPath();
        const EsitoVerifica esito = VerificaCartella(options.cartella, percorsoGiornale(config));
        out << testoVerifica(esito, utf8FromPath(options.cartella));
        return esito.difetti.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
}

} // namespace ledrix::cli
