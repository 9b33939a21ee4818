#pragma once

#include "export/FileEsportazione.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix {

// What an accountant compares with the import's own report, for one file or for the part of
// it that one database gave. Amounts in cents.
struct TotaliFile {
    std::int64_t righe = 0;
    std::int64_t byte = 0; // the CR LF of every line included
    std::int64_t documenti = 0;
    std::int64_t dare = 0;  // amounts marked D
    std::int64_t avere = 0; // amounts marked A
    std::int64_t iva = 0;   // VAT lines of the invoice file: taxable amounts, "+" less "-"
    // Lowest and highest document number (0, no number, left out) and date (yyyymmdd) of
    // the file's documents.
    std::optional<std::int64_t> primoNumero, ultimoNumero;
    // The same numbers by year, in file order: the year of the document's date, for the
    // receipts the year of the invoice they pay. A numbering starts again every year.
    std::map<std::int64_t, std::vector<std::int64_t>> numeriPerAnno;
    std::optional<std::int32_t> primaData, ultimaData;
    // Documents by movement type (positions 11 to 13): an invoice or a day of revenue by its
    // first line, a deposit or receipt under each type its lines carry (a deposit's receipt
    // and its collection are two entries, each with its own type).
    std::map<std::string, std::int64_t> documentiPerTipo;

    // Invoice file: invoices (customer debited) and credit notes (customer credited) apart.
    std::int64_t fatture = 0, totaleFatture = 0;
    std::int64_t noteDiCredito = 0, totaleNoteDiCredito = 0;
    // Invoice file: the VAT lines by VAT code, as the VAT register adds them up.
    struct Iva {
        std::int64_t righe = 0, imponibile = 0, imposta = 0; // "+" less "-"
    };
    std::map<std::string, Iva> ivaPerCodice;
    // Deposit and receipts files: debits and credits of each ledger account (positions 14
    // to 23), the cash and bank accounts among them.
    struct Conto {
        std::int64_t dare = 0, avere = 0;
    };
    std::map<std::string, Conto> perConto;
};

// Adds up a file line by line, each line as its bytes stand in the file (one byte per
// character, without its CR LF). A document starts at the invoice's customer line, at the
// "TOTALI" line of a day's revenue, and in the deposit and receipts files wherever the
// registration number (positions 1 to 7) changes. A field that does not hold what the layout
// says is left out of the sums; the check of the folder reports it.
class ContaFile {
public:
    explicit ContaFile(TipoFile tipo) : tipo_(tipo) {}
    void riga(std::string_view riga);
    const TotaliFile& totali() const { return t_; }

private:
    TipoFile tipo_;
    TotaliFile t_;
    std::string registrazione_;              // positions 1 to 7 of the previous line
    std::vector<std::string> tipiDocumento_; // movement types of the current document
};

// The value of a run of decimal digits; nullopt when it is empty or holds anything else.
std::optional<std::int64_t> valoreCifre(std::string_view s);
// The field of `riga` from the 1-based position `inizio`, `larghezza` bytes long; empty when
// the line is shorter.
std::string_view campoRiga(std::string_view riga, std::size_t inizio, std::size_t larghezza);
// Cents as "1.234,56" (with `migliaia`) or "1234,56"; a minus sign before a negative amount.
std::string testoCentesimi(std::int64_t centesimi, bool migliaia);
// "1234,56" or "-0,05" back to cents; nullopt for any other text.
std::optional<std::int64_t> centesimiDaTesto(std::string_view testo);
// yyyymmdd as dd/mm/yyyy.
std::string testoDataNumerica(std::int32_t aaaammgg);

} // namespace ledrix
