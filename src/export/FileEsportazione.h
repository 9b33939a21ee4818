#pragma once

#include <string>
#include <vector>

namespace ledrix {

class TConfigurazione;

// The export files, named after the export folder and the prefix `SuffissoSalvataggio`.
inline constexpr const char* kFileClienti = "ODO_Clienti.txt";
inline constexpr const char* kFileFatture = "ODO_Fatture.txt";
inline constexpr const char* kFileDeposito = "ODO_Deposito.txt";
inline constexpr const char* kFileIncassi = "ODO_Incassi.txt";
inline constexpr const char* kFileRicavi = "ODO_Ricavi.txt";

// The files an export run writes with these settings, in the order it writes them: with
// revenue taken from the invoices there is no revenue file.
std::vector<const char*> fileEsportazione(const TConfigurazione& cfg);

// Where the file `nome` goes: export folder, prefix, name (UTF-8).
std::string percorsoFileEsportazione(const TConfigurazione& cfg, const char* nome);

} // namespace ledrix
