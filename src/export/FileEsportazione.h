#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix {

class TConfigurazione;

// The export files, named after the export folder and the prefix `SuffissoSalvataggio`.
inline constexpr const char* kFileClienti = "ODO_Clienti.txt";
inline constexpr const char* kFileFatture = "ODO_Fatture.txt";
inline constexpr const char* kFileDeposito = "ODO_Deposito.txt";
inline constexpr const char* kFileIncassi = "ODO_Incassi.txt";
inline constexpr const char* kFileRicavi = "ODO_Ricavi.txt";

// The five export files by their kind, in the order a run writes them.
enum class TipoFile { Clienti, Fatture, Deposito, Incassi, Ricavi };

// One export file, described once. The run that writes the files, the clean-up of what a run
// left in the folder, the summary, the journal and --verifica all take the files from
// kDescrizioniFile; what builds a file's lines is chosen by its kind (run/ExportRun), how
// it is added up by its kind too (journal/TotaliFile), its layout by its kind
// (journal/ControlloTracciato).
struct DescrizioneFile {
    TipoFile tipo;
    const char* nome;      // after the prefix
    const char* nomeBreve; // the file in the journal's columns and the summary's rows
    // Written only while revenue is not taken from the invoices ([Generale] RicaviSuFatture).
    bool soloConRicaviGiornalieri;
};

inline constexpr DescrizioneFile kDescrizioniFile[] = {
    {TipoFile::Clienti, kFileClienti, "Clienti", false},
    {TipoFile::Fatture, kFileFatture, "Fatture", false},
    {TipoFile::Deposito, kFileDeposito, "Deposito", false},
    {TipoFile::Incassi, kFileIncassi, "Incassi", false},
    {TipoFile::Ricavi, kFileRicavi, "Ricavi", true},
};

const DescrizioneFile& descrizioneFile(TipoFile tipo);
// "Clienti", "Fatture", "Deposito", "Incassi", "Ricavi".
const char* nomeBreve(TipoFile tipo);
// The kind of the export file named `nome` after its prefix ("ODO_Fatture.txt"); nullopt for
// any other name.
std::optional<TipoFile> tipoFileEsportazione(std::string_view nome);

// The files an export run writes with these settings, in the order it writes them: with
// revenue taken from the invoices there is no revenue file.
std::vector<DescrizioneFile> fileEsportazione(const TConfigurazione& cfg);

// Where the file `nome` goes: export folder, prefix, name (UTF-8).
std::string percorsoFileEsportazione(const TConfigurazione& cfg, const char* nome);

} // namespace ledrix
