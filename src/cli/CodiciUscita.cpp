/*
 * Gives each exit code of the command line its Italian meaning. One constant table feeds both the
 * full list of codes and the lookup of a single code.
 */
#include "cli/CodiciUscita.h"

namespace ledrix::cli {

namespace {

// Kept in ascending order of code, as codiciUscita promises its callers. significatoUscita returns
// the text of the first entry whose code matches.
constexpr CodiceUscita kCodici[] = {
    {kUscitaRiuscita, "esportazione riuscita"},
    {kUscitaErrore, "errore"},
    {kUscitaOpzioni, "opzioni o impostazioni non valide"},
    {kUscitaInterrotta, "interrotto prima di sostituire i file"},
    {kUscitaDatiDaCorreggere, "dati da correggere, nessun file scritto"},
    {kUscitaGiaEsportato, "periodo già esportato (--gia-esportato ferma), nessun file scritto"},
};

} // namespace

std::span<const CodiceUscita> codiciUscita() {
    return kCodici;
}

std::string significatoUscita(int codice) {
    for (const CodiceUscita& c : kCodici)
        if (c.codice == codice)
            return c.significato;
    return "codice di uscita sconosciuto";
}

} // namespace ledrix::cli
