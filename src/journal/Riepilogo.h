#pragma once

#include "journal/Giornale.h"
#include "journal/TotaliFile.h"
#include "platform/DateTime.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix {

// The summary written with the files of every export, after the prefix ("RARiepilogo.txt").
inline constexpr const char* kFileRiepilogo = "Riepilogo.txt";

// One export file in the summary.
struct FileRiepilogo {
    std::string nome; // with the prefix
    TipoFile tipo = TipoFile::Clienti;
    TotaliFile totali;
    // The part of each database of the export, in their order; lines of rows whose database
    // is not known (a row added in the grid) count only in `totali`.
    std::vector<TotaliFile> perDatabase;
    std::string sha256;
};

// What an accountant compares with the import's own report.
struct Riepilogo {
    std::string data, ora, computer, utente;
    bool periodoNoto = false;
    TDateTime dal, al;
    std::string cartella, prefisso;
    std::vector<DatabaseEsportato> database;
    std::vector<FileRiepilogo> file;
    std::vector<std::string> avvisi; // warnings of the run
    // The VAT code of the stamp duty ([Ledrix] SiglaIvaBollo), named as such in the figures.
    std::string siglaIvaBollo;
};

// The summary as the operator reads it: UTF-8, lines ended by a line feed. It ends with one
// control line per file (lines, bytes, documents, totals, SHA-256) that leggiRiepilogo reads,
// then the SHA-256 of the summary's own bytes before that last line.
std::string testoRiepilogo(const Riepilogo& r);
// The summary file: the same text in Windows-1252 with CR LF, like the export files.
std::string bytesRiepilogo(const Riepilogo& r);

// What the check of a folder reads back from a summary file.
struct RiepilogoLetto {
    std::string data, ora, computer;
    std::vector<FileRegistrato> file;
};
// Whether a summary file still holds the figures it was written with: its last line is the
// SHA-256 of the bytes before it. Summaries of earlier versions have no such line.
enum class ControlloProprio { Valido, Alterato, Assente };
ControlloProprio controlloProprio(std::string_view bytes);

// nullopt when `bytes` is not a summary of the program (or its control lines are damaged).
std::optional<RiepilogoLetto> leggiRiepilogo(std::string_view bytes);

} // namespace ledrix
