#pragma once

#include "journal/TotaliFile.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ledrix {

class AppendFile;

// The journal of exports: one line per export that succeeded, beside config.ini.
inline constexpr const char* kFileGiornale = "GiornaleEsportazioni.tsv";
std::filesystem::path percorsoGiornale(const std::filesystem::path& configIni);

// A practice database as config.ini names it: [File] label and path.
struct DatabaseEsportato {
    std::string etichetta, percorso;
};

// One file of an export: its name (with the prefix), what it holds and its fingerprint.
struct FileRegistrato {
    std::string nome;
    TotaliFile totali;
    std::string sha256;
};

// One export as the journal keeps it.
struct Esportazione {
    std::string data, ora; // dd/mm/yyyy, hh:mm:ss
    std::string computer, utente;
    // The period extracted; not known for an export of tables filled otherwise.
    bool periodoNoto = false;
    TDateTime dal, al;
    std::vector<DatabaseEsportato> database;
    std::string cartella, prefisso;
    // The export files in their order, then the summary; a file the export did not write
    // (the revenue file when revenue comes from the invoices) is not there.
    std::vector<FileRegistrato> file;

    const FileRegistrato* trova(const std::string& nome) const;
};

// The header line and the line of one export, each ending with a line feed: UTF-8,
// tab-separated, so a spreadsheet opens the file. Tabs and line breaks inside a value become
// blanks; amounts are written as 1234,56.
std::string intestazioneGiornale();
std::string rigaGiornale(const Esportazione& e);

struct LetturaGiornale {
    std::vector<Esportazione> esportazioni;
    // The number of the last line when it has no line end: an export cut off while being
    // written (power failure), left out.
    std::optional<std::int64_t> rigaInterrotta;
};

// Reads the journal; a missing file is an empty journal. Lines that are not whole records
// (one cut off and ended by a later export) are left out without a word. Throws EFileError
// when the file exists but cannot be read.
LetturaGiornale leggiGiornale(const std::filesystem::path& giornale);

// The journal open for one export: opened (created with its header when missing) and locked
// before the files of the export are replaced, so an export whose journal cannot be written
// replaces nothing; written once they are.
class GiornaleAperto {
public:
    // Throws EFileError naming the journal and what to do, also when another export holds it
    // for longer than a minute; `inAttesa` is told once when it waits for one.
    explicit GiornaleAperto(const std::filesystem::path& giornale,
                            std::function<void()> inAttesa = {});
    ~GiornaleAperto();
    GiornaleAperto(const GiornaleAperto&) = delete;
    GiornaleAperto& operator=(const GiornaleAperto&) = delete;

    // Appends the export and flushes it to disk; a last line cut off before is first ended,
    // so the record starts on a line of its own. True when there was such a line.
    bool aggiungi(const Esportazione& e);

private:
    std::filesystem::path percorso_;
    std::unique_ptr<AppendFile> file_;
};

// The journal record of an export whose files are being replaced, kept in the export folder
// until the journal holds it: a run killed between the files and the journal leaves it, and
// the next run into the folder appends it (completaRegistrazioneInSospeso). First line: the
// journal's path; second: the record.
inline constexpr const char* kRegistrazioneInSospeso = ".ledrix-export.journal";
void scriviRegistrazioneInSospeso(const std::filesystem::path& cartella,
                                  const std::filesystem::path& giornale, const Esportazione& e);
void rimuoviRegistrazioneInSospeso(const std::filesystem::path& cartella);
// The record waiting in `cartella`, when there is one that reads.
std::optional<Esportazione> registrazioneInSospeso(const std::filesystem::path& cartella);
// Appends the waiting record to its journal, unless the journal already holds it, and removes
// the note. True when a record was appended. A journal that cannot be written leaves the note
// for the next run.
bool completaRegistrazioneInSospeso(const std::filesystem::path& cartella);

// What the operator reads about a last line of the journal cut off.
std::string avvisoGiornaleInterrotto(const std::filesystem::path& giornale);

// Ends a last line cut off, so that it is reported once and never again taken for the start
// of the next record. Nothing when the journal is missing or ends with a line end; a journal
// that cannot be written is left as it is.
void sigillaGiornale(const std::filesystem::path& giornale);

} // namespace ledrix
