#pragma once

#include "platform/Interruzione.h"

#include <span>
#include <string>

namespace ledrix::cli {

// The exit codes of the command line. The usage text, the last line of a batch run and the
// README say what each means, from the one table below.
inline constexpr int kUscitaRiuscita = 0;
inline constexpr int kUscitaErrore = 1;
inline constexpr int kUscitaOpzioni = 2;
inline constexpr int kUscitaInterrotta = kCodiceInterruzione;
// A batch run stopped by the practice's data: a value that does not fit its field, movements
// that the export would lose or post without an account, one customer code for two people.
// Nothing is written; the message says what to correct.
inline constexpr int kUscitaDatiDaCorreggere = 4;
// A run stopped by --gia-esportato ferma: the journal of exports holds days of the period for
// one of the databases; nothing was read or written.
inline constexpr int kUscitaGiaEsportato = 5;

struct CodiceUscita {
    int codice;
    const char* significato; // Italian, lower case, as it follows "esito N: "
};

// Every exit code in ascending order.
std::span<const CodiceUscita> codiciUscita();

// What `codice` means; "codice di uscita sconosciuto" for one outside the table.
std::string significatoUscita(int codice);

} // namespace ledrix::cli
