#pragma once

#include "export/Righe.h"
#include "journal/Giornale.h"
#include "journal/Riepilogo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ledrix {

class TDataModule1;

// The lines of one export file and, for each line, the practice database (index in listDB)
// of the row that gave it; -1 when not known.
struct RigheFile {
    Righe righe;
    std::vector<int> database;
};

// The head of the summary of an export now: date and time, computer and user, the period of
// the last extraction, the folder, the prefix, the practice databases and the warnings.
Riepilogo iniziaRiepilogo(const TDataModule1& dm);

// One export file as the run builds it: its bytes, and how many line feeds they hold (the
// lines that an editor counts in it).
struct FileCostruito {
    std::string bytes;
    std::int64_t aCapo = 0;
};

// Encodes `righe` into the bytes of the file (Windows-1252, CR LF after every line), and
// adds the file to the summary: its totals, those of each database, its SHA-256, all taken
// line by line as the bytes are made.
FileCostruito aggiungiFile(Riepilogo& r, const std::string& nome, TipoFile tipo,
                           const RigheFile& righe);

// The warnings that the summary repeats: those of the extraction, then what the working
// tables show (incomplete customers, receipts without an invoice, payment types without an
// account, movements without a customer code).
std::vector<std::string> AvvisiEsportazione(const TDataModule1& dm);

// The journal's record of the export that `r` sums up, with the summary file itself.
Esportazione registrazione(const Riepilogo& r, const std::string& nomeRiepilogo,
                           const std::string& bytesRiepilogo);

} // namespace ledrix
