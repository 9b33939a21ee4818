#pragma once

#include "config/TConfigurazione.h"
#include "data/ConnessioniPratica.h"
#include "data/EsitoEstrazione.h"
#include "firebird/Firebird.h"
#include "platform/DateTime.h"
#include "platform/Operator.h"
#include "tables/MemTable.h"
#include "tables/WorkingTables.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ledrix {

// What one export wrote: the files as they were written, the summary last, with their lines
// (line feeds) and bytes counted while they were made; and the summary as the operator reads
// it (UTF-8).
struct EsportazioneScritta {
    struct File {
        std::string nome; // with the prefix
        std::int64_t righe = 0;
        std::int64_t byte = 0;
    };
    std::vector<File> file;
    std::string testoRiepilogo;
};

// How the extraction reads the documents linked to a movement (a receipt's invoice, the
// payments of an invoice): one statement per document, or the documents of all the
// database's movements in a few block reads after the movements. Both give the same working
// tables; the block reads are the default, the per-document statements the reference.
enum class LetturaDocumenti { PerDocumento, InBlocco };

// Owner of the settings, the connection set, the extraction's queries and the working tables
// for the whole run of the program. Member functions are defined in the folder of the subsystem
// that owns them (the operations and the export in run/, the extraction in extract/, the fiscal
// code in fiscal/, the renumbering in numbering/).
class TDataModule1 {
public:
    // Loads the settings from `configIni`, then builds the connection set (nothing is
    // connected). `op` answers the operator's questions for the whole life of the module.
    TDataModule1(std::filesystem::path configIni, Operator& op);
    ~TDataModule1();
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    Operator& operatore() { return *operator_; }
    void setOperatore(Operator& op) { operator_ = &op; }
    const std::filesystem::path& configPath() const { return configPath_; }

    // --- the operations of a run (run/), the extraction (extract/) ---
    // Reads the movements of [dataDa, DataAl] of every practice database into the working
    // tables, after the question about days already exported; false when the operator chose
    // not to read them again.
    bool estrai(TDateTime dataDa, TDateTime DataAl);
    // Writes the five files from the working tables as they stand now, after the final check,
    // and returns what it wrote; none when there is no practice database or the operator
    // chose not to replace the files with empty ones.
    std::optional<EsportazioneScritta> esporta();
    // Both, one after the other; none when either gave nothing.
    std::optional<EsportazioneScritta> estraiEdEsporta(TDateTime dataDa, TDateTime DataAl);
    // The files of esporta: folder, then the five files, built in order and replaced
    // together. With every table empty the operator confirms first; none when he did not.
    std::optional<EsportazioneScritta> runExport();

    // --- fiscal code (fiscal/) ---
    // `luogo` names the practice database being read, for the operator's messages.
    void controllocodicefiscale(const std::string& luogo = {});
    void autocompletamentocodfisc(bool check, const std::string& CF);

    // --- renumbering (numbering/) ---
    void AutoNumerazione();

    // --- what the extraction found, for the export (extract/) ---
    // The findings of the last extraction; none before the first, after one that failed or
    // once the grid was emptied.
    std::optional<EsitoEstrazione> estratto;

    // --- settings and connections ---
    std::unique_ptr<TConfigurazione> configurazione;
    LetturaDocumenti letturaDocumenti = LetturaDocumenti::InBlocco;

    ConnessioniPratica connessioni;

    // Queries of the extraction. The three practice queries stay bound to the database read
    // last (the renumbering reopens the movements query there); COMUNI is read once per run.
    FbQuery IBDataSetComuni;
    FbQuery IBDataSetExportDB;
    FbQuery IBDataSetExportRicavi;
    FbQuery IBDataSetExportRicaviNC;

    // --- working tables ---
    TabelleDiLavoro tabelle;

private:
    // The extraction proper (estrai), in extract/: fills the working tables and returns what
    // it found.
    EsitoEstrazione estraiMovimenti(TDateTime dataDa, TDateTime DataAl);

    // Keys (CODICE_CLIENTE, NUMERO_CARTELLA, AUTOID) of the movements that AutoNumerazione
    // read when it opened IBDataSetExportDB on `numerazioneDb_`; used again, without reading,
    // while the query stays open there (numbering/).
    using ChiaveNumerazione = std::tuple<std::optional<std::int64_t>, std::optional<std::int64_t>,
                                         std::optional<std::int64_t>>;
    std::set<ChiaveNumerazione> numerazioneChiavi_;
    const FbConnection* numerazioneDb_ = nullptr;

    std::filesystem::path configPath_;
    Operator* operator_;
};

} // namespace ledrix
