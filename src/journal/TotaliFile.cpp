/*
 * Counts what an export file holds, line by line, so the summary and the journal can be checked
 * against what an import reports. ContaFile::riga reads fixed-width fields at 1-based positions
 * through campoRiga. From the file type and the line's length or fields it decides where a
 * document starts, then adds counts, amounts, numbers and dates to its totals. The text helpers
 * write and read amounts in cents, in the form the summary's control lines use.
 */
#include "journal/TotaliFile.h"

#include "export/FileEsportazione.h"

#include <algorithm>
#include <cstdio>

namespace ledrix {

namespace {

// These line lengths mark the two record kinds within the invoice file.
constexpr std::size_t kRigaIva = 47;      // VAT line of the invoice file
constexpr std::size_t kRigaCliente = 173; // the invoice's customer line

void minimoMassimo(std::optional<std::int64_t>& lo, std::optional<std::int64_t>& hi,
                   std::int64_t v) {
    // An unset bound takes the first value it sees.
    lo = lo ? std::min(*lo, v) : v;
    hi = hi ? std::max(*hi, v) : v;
}

std::string senzaSpaziFinali(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

} // namespace

std::optional<std::int64_t> valoreCifre(std::string_view s) {
    // Up to 18 digits always fits in int64. Blanks, signs and empty fields yield nothing, so a
    // blank-filled field counts as absent.
    if (s.empty() || s.size() > 18)
        return std::nullopt;
    std::int64_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string_view campoRiga(std::string_view riga, std::size_t inizio, std::size_t larghezza) {
    // Positions are 1-based. A field that reaches past the end of the line, or starts at 0, reads
    // as empty and so parses as nothing.
    if (inizio == 0 || riga.size() < inizio - 1 + larghezza)
        return {};
    return riga.substr(inizio - 1, larghezza);
}

void ContaFile::riga(std::string_view riga) {
    ++t_.righe;
    // Two bytes are added for the CR LF that ends each line in the file.
    t_.byte += static_cast<std::int64_t>(riga.size()) + 2;
    if (tipo_ == TipoFile::Clienti) {
        ++t_.documenti;
        return;
    }
    // VAT line layout: code in 13–15, taxable amount in 16–30 with its sign in 31, tax in 32–46
    // with its sign in 47. The line counts for its code even when an amount does not read, and it
    // adds nothing to debit or credit.
    if (tipo_ == TipoFile::Fatture && riga.size() == kRigaIva) {
        const auto importo = valoreCifre(campoRiga(riga, 16, 15));
        const std::string_view segno = campoRiga(riga, 31, 1);
        const auto imposta = valoreCifre(campoRiga(riga, 32, 15));
        const std::string_view segnoImposta = campoRiga(riga, 47, 1);
        TotaliFile::Iva& codice = t_.ivaPerCodice[senzaSpaziFinali(campoRiga(riga, 13, 3))];
        ++codice.righe;
        if (importo && (segno == "+" || segno == "-")) {
            t_.iva += segno == "+" ? *importo : -*importo;
            codice.imponibile += segno == "+" ? *importo : -*importo;
        }
        if (imposta && (segnoImposta == "+" || segnoImposta == "-"))
            codice.imposta += segnoImposta == "+" ? *imposta : -*imposta;
        return;
    }

    const std::string_view registrazione = campoRiga(riga, 1, 7);
    bool inizio = false;
    switch (tipo_) {
    case TipoFile::Fatture:
        inizio = riga.size() == kRigaCliente;
        break;
    case TipoFile::Ricavi:
        inizio = campoRiga(riga, 59, 6) == "TOTALI";
        break;
    default:
        // For the other types, a document starts at the first line and again whenever the
        // registration field in 1–7 changes.
        inizio = t_.righe == 1 || registrazione != registrazione_;
        break;
    }
    // The field is stored on every line, so each line is compared with the one directly before it.
    registrazione_ = std::string(registrazione);
    if (inizio)
        tipiDocumento_.clear();
    // A deposit is two entries, its receipt and its collection, each with its own movement
    // type: both are counted, or the import's count of the second would match nothing here.
    if (inizio || tipo_ == TipoFile::Deposito || tipo_ == TipoFile::Incassi) {
        std::string tipo = senzaSpaziFinali(campoRiga(riga, 11, 3));
        if (std::find(tipiDocumento_.begin(), tipiDocumento_.end(), tipo) == tipiDocumento_.end()) {
            ++t_.documentiPerTipo[tipo];
            tipiDocumento_.push_back(std::move(tipo));
        }
    }
    if (inizio) {
        ++t_.documenti;
        // Number 0 is no number (a receipt of no invoice).
        const auto d = valoreCifre(campoRiga(riga, 34, 8));
        // The date in 34–41 reads as yyyymmdd. A number dated 20240315 is filed under 2024, unless
        // a receipt carries its invoice's year.
        if (const auto n = valoreCifre(campoRiga(riga, 52, 7)); n && *n != 0) {
            minimoMassimo(t_.primoNumero, t_.ultimoNumero, *n);
            // A receipt's open item carries the year of its invoice (positions 158 to 161).
            const auto esercizio =
                tipo_ == TipoFile::Incassi ? valoreCifre(campoRiga(riga, 158, 4)) : std::nullopt;
            if (esercizio || d)
                t_.numeriPerAnno[esercizio ? *esercizio : *d / 10000].push_back(*n);
        }
        if (d) {
            std::optional<std::int64_t> lo = t_.primaData, hi = t_.ultimaData;
            // The bounds are compared as int64 and then stored as int32 yyyymmdd values.
            minimoMassimo(lo, hi, *d);
            t_.primaData = static_cast<std::int32_t>(*lo);
            t_.ultimaData = static_cast<std::int32_t>(*hi);
        }
    }
    const auto importo = valoreCifre(campoRiga(riga, 129, 15));
    const std::string_view lettera = campoRiga(riga, 144, 1);
    // The amount is in 129–143 with D or A in 144. Any other letter, or an amount that does not
    // read, leaves every total unchanged.
    if (importo && lettera == "D")
        t_.dare += *importo;
    else if (importo && lettera == "A")
        t_.avere += *importo;
    if (!importo || (lettera != "D" && lettera != "A"))
        return;
    if (tipo_ == TipoFile::Fatture && inizio) {
        // The customer line: debited by an invoice, credited by a credit note.
        (lettera == "D" ? t_.fatture : t_.noteDiCredito) += 1;
        (lettera == "D" ? t_.totaleFatture : t_.totaleNoteDiCredito) += *importo;
    }
    if (tipo_ == TipoFile::Deposito || tipo_ == TipoFile::Incassi) {
        // Per-account totals use the account in 14–23. A line with a blank account counts only in
        // the file's totals.
        const std::string conto = senzaSpaziFinali(campoRiga(riga, 14, 10));
        if (!conto.empty())
            (lettera == "D" ? t_.perConto[conto].dare : t_.perConto[conto].avere) += *importo;
    }
}

std::string testoCentesimi(std::int64_t centesimi, bool migliaia) {
    const bool negativo = centesimi < 0;
    // The value is negated in unsigned arithmetic, so the most negative value does not overflow.
    const std::uint64_t v = negativo ? 0 - static_cast<std::uint64_t>(centesimi)
                                     : static_cast<std::uint64_t>(centesimi);
    std::string intero = std::to_string(v / 100);
    // Dots go every three digits from the right: 123456789 cents gives "1.234.567,89".
    if (migliaia)
        for (int i = static_cast<int>(intero.size()) - 3; i > 0; i -= 3)
            intero.insert(static_cast<std::size_t>(i), ".");
    char decimali[3];
    std::snprintf(decimali, sizeof decimali, "%02u", static_cast<unsigned>(v % 100));
    return (negativo ? "-" : "") + intero + "," + decimali;
}

std::optional<std::int64_t> centesimiDaTesto(std::string_view testo) {
    const bool negativo = !testo.empty() && testo.front() == '-';
    if (negativo)
        testo.remove_prefix(1);
    const std::size_t virgola = testo.find(',');
    // The text needs one comma with exactly two decimals after it. Thousands dots are rejected, so
    // only the undotted form written for control lines reads back: "-0,05" gives -5.
    if (virgola == std::string_view::npos || testo.size() - virgola != 3)
        return std::nullopt;
    const auto intero = valoreCifre(testo.substr(0, virgola));
    const auto decimali = valoreCifre(testo.substr(virgola + 1));
    if (!intero || !decimali)
        return std::nullopt;
    const std::int64_t v = *intero * 100 + *decimali;
    return negativo ? -v : v;
}

std::string testoDataNumerica(std::int32_t d) {
    char out[16];
    // `d` is yyyymmdd, so 20240315 gives "15/03/2024".
    std::snprintf(out, sizeof out, "%02d/%02d/%04d", d % 100, (d / 100) % 100, d / 10000);
    return out;
}

} // namespace ledrix
