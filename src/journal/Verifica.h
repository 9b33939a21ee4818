#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ledrix {

// One fault found in an export folder. `riga` and `colonna` are 1-based, 0 when the fault is
// the file's as a whole (missing, changed after the export); `file` is empty for the folder.
struct Difetto {
    std::string file;
    std::int64_t riga = 0;
    std::size_t colonna = 0;
    std::string testo;
};

struct EsitoVerifica {
    std::vector<std::string> fileVerificati;
    std::vector<Difetto> difetti;
    // What the files were compared with, and what was left out.
    std::vector<std::string> note;
};

// Checks the export folder `cartella` and writes nothing, anywhere. For each set of files in
// it (one per prefix): every line against its layout (length, CR LF, Windows-1252 bytes,
// numeric fields, dates), every document's debit against its credit, every customer code
// that the invoice, deposit and receipt files name against the customer file of the same
// set, and each file's SHA-256, lines and totals against the summary of the set and against
// the record of the same export in the journal `giornale` when it holds one. A replacement
// of the set that a killed run left unfinished is a fault too.
EsitoVerifica VerificaCartella(const std::filesystem::path& cartella,
                               const std::filesystem::path& giornale);

// One line per fault ("RAODO_Fatture.txt, riga 12, colonna 129: ..."), then the notes and a
// last line with the outcome.
std::string testoVerifica(const EsitoVerifica& esito, const std::string& cartella);

} // namespace ledrix
