/*
 * Builds the summary text written beside each export and reads one back. testoRiepilogo adds
 * sections in a fixed order: heading, databases, the file table (plus one table per database when
 * there are several), movement types, accounting figures, number and date ranges, warnings, and
 * one control line per file. It then appends the SHA-256 of everything before, taken over the
 * bytes inBytes gives, so the hash matches the file. controlloProprio recomputes that hash from
 * the file bytes. leggiRiepilogo parses the heading and the control lines through controlloDaRiga,
 * which must keep accepting exactly what controllo writes.
 */
#include "journal/Riepilogo.h"

#include "platform/CodePage.h"
#include "platform/Sha256.h"

#include <algorithm>

namespace ledrix {

namespace {

constexpr std::string_view kTitolo = "RIEPILOGO ESPORTAZIONE LEDRIX";
constexpr std::string_view kControllo = "Controllo dei file:";
constexpr std::string_view kControlloProprio = "Controllo del riepilogo: SHA-256 ";

// The file's bytes of a summary text: Windows-1252, CR LF.
std::string inBytes(const std::string& testo) {
    // Each LF gets a CR before it and the text is then re-encoded, so a hash taken of these bytes
    // is the hash of the file as written.
    std::string crlf;
    crlf.reserve(testo.size() + 128);
    for (const char c : testo) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    return Utf8ToWin1252(crlf);
}

// A string already as long as the width is returned whole, not cut, so an overlong value shifts
// the rest of its row instead of losing characters.
std::string aDestra(const std::string& s, std::size_t larghezza) {
    return s.size() >= larghezza ? s : std::string(larghezza - s.size(), ' ') + s;
}

std::string aSinistra(const std::string& s, std::size_t larghezza) {
    return s.size() >= larghezza ? s : s + std::string(larghezza - s.size(), ' ');
}

// Customer files carry no amounts: they get no debit, credit or VAT columns and stay out of the
// balance check.
bool conImporti(TipoFile t) {
    return t != TipoFile::Clienti;
}

// The table of lines, documents and totals of `file`, one row each and a total row.
void tabella(std::string& out, const std::vector<std::pair<std::string, const TotaliFile*>>& righe,
             const std::vector<TipoFile>& tipi, const std::string& rientro) {
    // The name column is as wide as the longest name, and at least the 4 of the "File" heading,
    // plus two blanks of gap. `tipi` is read in parallel with `righe` and needs an entry for each
    // row.
    std::size_t nome = 4;
    for (const auto& r : righe)
        nome = std::max(nome, r.first.size());
    nome += 2;
    out += rientro + aSinistra("File", nome) + aDestra("Righe", 9) + aDestra("Documenti", 11) +
           aDestra("Dare", 19) + aDestra("Avere", 19) + aDestra("Imponibile IVA", 19) + "\n";
    for (std::size_t i = 0; i < righe.size(); ++i) {
        const TotaliFile& t = *righe[i].second;
        std::string riga = rientro + aSinistra(righe[i].first, nome) +
                           aDestra(std::to_string(t.righe), 9) +
                           aDestra(std::to_string(t.documenti), 11);
        // Only the invoice file fills the taxable-VAT column. Other files with amounts stop after
        // Avere, and customer rows stop after Documenti.
        if (conImporti(tipi[i])) {
            riga += aDestra(testoCentesimi(t.dare, true), 19) +
                    aDestra(testoCentesimi(t.avere, true), 19);
            if (tipi[i] == TipoFile::Fatture)
                riga += aDestra(testoCentesimi(t.iva, true), 19);
        }
        out += riga + "\n";
    }
}

// One of `n` things: "1 fattura", "3 fatture".
std::string quanti(std::int64_t n, const char* uno, const char* molti) {
    // Only exactly 1 takes the singular, so 0 reads "0 fatture".
    return std::to_string(n) + " " + (n == 1 ? uno : molti);
}

// The figures an accountant ticks off against the VAT register and the bank, file by file.
std::string cifreContabili(const Riepilogo& r) {
    std::string out = "\nCifre per il controllo contabile:\n";
    for (const FileRiepilogo& f : r.file) {
        const TotaliFile& t = f.totali;
        const std::string testa = "  " + f.nome + ": ";
        switch (f.tipo) {
        case TipoFile::Clienti:
            out += testa + quanti(t.documenti, "cliente", "clienti") + "\n";
            break;
        case TipoFile::Fatture:
            out += testa + quanti(t.fatture, "fattura", "fatture") + ", totale " +
                   testoCentesimi(t.totaleFatture, true) + "; " +
                   quanti(t.noteDiCredito, "nota di credito", "note di credito") + ", totale " +
                   testoCentesimi(t.totaleNoteDiCredito, true) + "\n";
            // The map is walked in key order, so VAT codes come out sorted. The empty code shows
            // as "(vuoto)", and the stamp-duty code is flagged with its line count, worded as
            // documents.
            for (const auto& [codice, iva] : t.ivaPerCodice)
                out += "    codice IVA " + (codice.empty() ? std::string("(vuoto)") : codice) +
                       (codice == r.siglaIvaBollo
                            ? " (bollo, " + quanti(iva.righe, "documento", "documenti") + ")"
                            : std::string()) +
                       ": imponibile " + testoCentesimi(iva.imponibile, true) + ", imposta " +
                       testoCentesimi(iva.imposta, true) + "\n";
            break;
        case TipoFile::Deposito:
        case TipoFile::Incassi:
            if (t.perConto.empty())
                out += testa + "nessun conto\n";
            for (const auto& [conto, c] : t.perConto)
                out += testa + "conto " + conto + " dare " + testoCentesimi(c.dare, true) +
                       ", avere " + testoCentesimi(c.avere, true) + "\n";
            break;
        case TipoFile::Ricavi:
            out += testa + quanti(t.documenti, "giorno", "giorni") + ", totale " +
                   testoCentesimi(t.dare, true) + "\n";
            break;
        }
    }
    // In place of a sum of different files' debits: whether each file balances.
    std::string fuori;
    // Customer files are skipped because they carry no amounts to balance.
    for (const FileRiepilogo& f : r.file)
        if (f.tipo != TipoFile::Clienti && f.totali.dare != f.totali.avere)
            fuori += (fuori.empty() ? "" : ", ") + f.nome;
    out += fuori.empty() ? "  Ogni file è in pareggio: dare uguale ad avere.\n"
                         : "  Non in pareggio: " + fuori + ".\n";
    return out;
}

// How many missing numbers the summary names before it only counts the rest.
constexpr std::size_t kMancantiCitati = 10;

// The numbers missing inside a year's range and those written twice, as the accountant
// looks for them in the VAT register; empty when the numbering is whole.
std::string anomalieNumerazione(std::vector<std::int64_t> numeri) {
    // Sorting puts equal numbers side by side and gaps between neighbours, so a single pass finds
    // both.
    std::sort(numeri.begin(), numeri.end());
    std::string mancanti, doppi;
    std::int64_t quantiMancanti = 0;
    for (std::size_t i = 1; i < numeri.size(); ++i) {
        if (numeri[i] == numeri[i - 1]) {
            // A value joins the duplicates only on its first repeat. For 5,5,5 the third 5 fails
            // the check because the number two places back is also 5, so "5" is listed once.
            if (i < 2 || numeri[i - 2] != numeri[i])
                doppi += (doppi.empty() ? "" : ", ") + std::to_string(numeri[i]);
            continue;
        }
        // Example with 1 and 20: the numbers 2 to 11 are named. When the count reaches 10, the
        // remaining 20-11-1 = 8 are added at once, giving "e altri 8", and a huge gap costs no
        // long loop. After the cap, each later gap costs one step.
        for (std::int64_t n = numeri[i - 1] + 1; n < numeri[i]; ++n) {
            if (static_cast<std::size_t>(quantiMancanti) < kMancantiCitati)
                mancanti += (mancanti.empty() ? "" : ", ") + std::to_string(n);
            ++quantiMancanti;
            if (static_cast<std::size_t>(quantiMancanti) >= kMancantiCitati) {
                // The rest of the gap is counted, not walked.
                quantiMancanti += numeri[i] - n - 1;
                break;
            }
        }
    }
    std::string out;
    if (quantiMancanti > 0) {
        // A single missing number takes the singular wording: 3 and 5 give "manca il numero 4".
        out += (quantiMancanti == 1 ? "manca il numero " : "mancano i numeri ") + mancanti;
        if (static_cast<std::size_t>(quantiMancanti) > kMancantiCitati)
            out += " e altri " +
                   std::to_string(quantiMancanti - static_cast<std::int64_t>(kMancantiCitati));
    }
    if (!doppi.empty())
        out += (out.empty() ? "" : "; ") + std::string("numeri doppi: ") + doppi;
    // The leading blank and parentheses let the caller append the result straight after the range.
    // The result is empty when the numbering is whole.
    return out.empty() ? out : " (" + out + ")";
}

// "dal numero 201 al numero 221" of one year's numbers, with what is missing or twice in the
// invoice file.
std::string intervallo(const std::vector<std::int64_t>& numeri, TipoFile tipo) {
    // `numeri` must not be empty, since both ends are dereferenced. Entries of numeriPerAnno are
    // created only by pushing a number into them.
    const auto [lo, hi] = std::minmax_element(numeri.begin(), numeri.end());
    return "dal numero " + std::to_string(*lo) + " al numero " + std::to_string(*hi) +
           (tipo == TipoFile::Fatture ? anomalieNumerazione(numeri) : std::string());
}

std::string controllo(const std::string& nome, const TotaliFile& t, const std::string& sha) {
    // Amounts are written without thousands dots. That way the only ", " in the line are the
    // separators controlloDaRiga splits on, and centesimiDaTesto can read each amount back.
    return "  " + nome + ": " + std::to_string(t.righe) + " righe, " + std::to_string(t.byte) +
           " byte, " + std::to_string(t.documenti) + " documenti, dare " +
           testoCentesimi(t.dare, false) + ", avere " + testoCentesimi(t.avere, false) + ", IVA " +
           testoCentesimi(t.iva, false) + ", SHA-256 " + sha + "\n";
}

std::vector<std::string> righeDi(std::string_view testo) {
    std::vector<std::string> out;
    std::size_t inizio = 0;
    // The `<=` test yields one more piece after a final line feed, so text ending in "\n" gives a
    // trailing empty line and empty text gives one empty line. A CR ending a piece is dropped, so
    // CR LF and LF read alike.
    while (inizio <= testo.size()) {
        std::size_t fine = testo.find('\n', inizio);
        if (fine == std::string_view::npos)
            fine = testo.size();
        std::string riga(testo.substr(inizio, fine - inizio));
        if (!riga.empty() && riga.back() == '\r')
            riga.pop_back();
        out.push_back(std::move(riga));
        inizio = fine + 1;
    }
    return out;
}

// "  NAME: 12 righe, 7548 byte, 12 documenti, dare 0,00, avere 0,00, IVA 0,00, SHA-256 <hex>"
std::optional<FileRegistrato> controlloDaRiga(const std::string& riga) {
    // Control lines start with two blanks. A line without them, including the blank line that ends
    // the list, is not a control line.
    if (riga.rfind("  ", 0) != 0)
        return std::nullopt;
    // The last ": " is taken, so a file name that itself contains ": " stays whole. At least one
    // character of name is required.
    const std::size_t duePunti = riga.rfind(": ");
    if (duePunti == std::string::npos || duePunti < 3)
        return std::nullopt;
    FileRegistrato f;
    f.nome = riga.substr(2, duePunti - 2);
    std::vector<std::string> parti;
    std::string resto = riga.substr(duePunti + 2);
    for (std::size_t inizio = 0;;) {
        const std::size_t fine = resto.find(", ", inizio);
        parti.push_back(resto.substr(inizio, fine == std::string::npos ? fine : fine - inizio));
        if (fine == std::string::npos)
            break;
        inizio = fine + 2;
    }
    // The seven parts are righe, byte, documenti, dare, avere, IVA and the fingerprint, in the
    // order controllo writes them.
    if (parti.size() != 7)
        return std::nullopt;
    // A count reads as digits, one blank, then exactly the expected word. A sign or a thousands
    // dot makes valoreCifre fail.
    const auto numero = [](const std::string& p, std::string_view dopo) {
        const std::size_t spazio = p.find(' ');
        if (spazio == std::string::npos || p.substr(spazio + 1) != dopo)
            return std::optional<std::int64_t>{};
        return valoreCifre(std::string_view(p).substr(0, spazio));
    };
    const auto importo = [](const std::string& p, std::string_view prima) {
        if (p.rfind(std::string(prima) + " ", 0) != 0)
            return std::optional<std::int64_t>{};
        return centesimiDaTesto(std::string_view(p).substr(prima.size() + 1));
    };
    const auto righe = numero(parti[0], "righe"), byte = numero(parti[1], "byte"),
               documenti = numero(parti[2], "documenti");
    const auto dare = importo(parti[3], "dare"), avere = importo(parti[4], "avere"),
               iva = importo(parti[5], "IVA");
    // The fingerprint part must be "SHA-256 " followed by exactly 64 characters. Whether those
    // characters are hexadecimal is not checked.
    if (!righe || !byte || !documenti || !dare || !avere || !iva ||
        parti[6].rfind("SHA-256 ", 0) != 0 || parti[6].size() != 8 + 64)
        return std::nullopt;
    f.totali.righe = *righe;
    f.totali.byte = *byte;
    f.totali.documenti = *documenti;
    f.totali.dare = *dare;
    f.totali.avere = *avere;
    f.totali.iva = *iva;
    f.sha256 = parti[6].substr(8);
    return f;
}

} // namespace

std::string testoRiepilogo(const Riepilogo& r) {
    std::string out = std::string(kTitolo) + "\n";
    out += "Esportazione del " + r.data + " alle " + r.ora + " (computer " + r.computer +
           ", utente " + r.utente + ")\n";
    out += r.periodoNoto ? "Periodo: dal " + DateToStr(r.dal) + " al " + DateToStr(r.al) + "\n"
                         : std::string("Periodo: non indicato\n");
    out += "Cartella: " + r.cartella + "\n";
    out +=
        "Prefisso dei file: " + (r.prefisso.empty() ? std::string("nessuno") : r.prefisso) + "\n";
    out += "Database:\n";
    if (r.database.empty())
        out += "  nessuno\n";
    for (const DatabaseEsportato& d : r.database)
        out += "  " + d.etichetta + ": " + d.percorso + "\n";

    std::vector<std::pair<std::string, const TotaliFile*>> righe;
    std::vector<TipoFile> tipi;
    for (const FileRiepilogo& f : r.file) {
        righe.emplace_back(f.nome, &f.totali);
        tipi.push_back(f.tipo);
    }
    out += "\nFile esportati:\n";
    tabella(out, righe, tipi, "  ");

    // With one database its part is the whole.
    for (std::size_t d = 0; r.database.size() > 1 && d < r.database.size(); ++d) {
        // This loop runs only with more than one database, because with one database the part
        // equals the whole table above.
        out += "\nDatabase " + r.database[d].etichetta + ":\n";
        righe.clear();
        for (const FileRiepilogo& f : r.file) {
            // A file whose perDatabase is shorter than the database list shows zeros for the
            // missing part, instead of indexing past the vector.
            static const TotaliFile vuoto;
            righe.emplace_back(f.nome, d < f.perDatabase.size() ? &f.perDatabase[d] : &vuoto);
        }
        tabella(out, righe, tipi, "  ");
    }

    out += "\nDocumenti per tipo di movimento:\n";
    bool tipiPresenti = false;
    for (const FileRiepilogo& f : r.file) {
        if (f.tipo == TipoFile::Clienti)
            continue;
        // Each movement type of a file becomes one row: the type code left-aligned to 8, then its
        // count, then the file it came from.
        for (const auto& [tipo, n] : f.totali.documentiPerTipo) {
            out += "  " + aSinistra(tipo.empty() ? std::string("(vuoto)") : tipo, 8) +
                   aDestra(std::to_string(n), 9) + "  " + f.nome + "\n";
            tipiPresenti = true;
        }
    }
    if (!tipiPresenti)
        out += "  nessun documento\n";

    out += cifreContabili(r);

    out += "\nNumeri e date dei documenti:\n";
    for (const FileRiepilogo& f : r.file) {
        const TotaliFile& t = f.totali;
        if (f.tipo == TipoFile::Clienti)
            continue;
        std::string riga = "  " + f.nome + ": ";
        if (!t.primaData) {
            out += riga + "nessun documento\n";
            continue;
        }
        // Revenue files list no numbers. A file whose documents carried no non-zero number shows
        // only its dates.
        if (f.tipo != TipoFile::Ricavi && t.primoNumero) {
            riga += f.tipo == TipoFile::Incassi ? "fatture pagate " : "";
            // Numbers start again every year: a range across the year end means nothing.
            if (t.numeriPerAnno.size() == 1) {
                riga += intervallo(t.numeriPerAnno.begin()->second, f.tipo) + ", ";
            } else if (t.numeriPerAnno.empty()) {
                // There are numbers but none was filed under a year, so the overall lowest and
                // highest are shown.
                riga += "dal numero " + std::to_string(*t.primoNumero) + " al numero " +
                        std::to_string(*t.ultimoNumero) + ", ";
            } else {
                // With several years, each year gets its own range, in ascending year order as the
                // map keeps them.
                for (const auto& [anno, numeri] : t.numeriPerAnno)
                    riga += "del " + std::to_string(anno) + " " + intervallo(numeri, f.tipo) + ", ";
            }
        }
        riga +=
            "dal " + testoDataNumerica(*t.primaData) + " al " + testoDataNumerica(*t.ultimaData);
        out += riga + "\n";
    }

    out += "\nAvvisi:\n";
    if (r.avvisi.empty())
        out += "  nessuno\n";
    for (const std::string& a : r.avvisi)
        out += "  - " + a + "\n";

    out += "\n" + std::string(kControllo) + "\n";
    for (const FileRiepilogo& f : r.file)
        out += controllo(f.nome, f.totali, f.sha256);
    // The fingerprint of everything above, as the file holds it: an edited figure is found
    // from the folder alone, without the journal.
    out += "\n";
    // The blank line appended just before is part of the hashed text. controlloProprio's hashed
    // span ends with that same CR LF.
    out += std::string(kControlloProprio) + sha256Hex(inBytes(out)) + "\n";
    return out;
}

std::string bytesRiepilogo(const Riepilogo& r) {
    return inBytes(testoRiepilogo(r));
}

ControlloProprio controlloProprio(std::string_view bytes) {
    // Searching for a CR LF followed by the prefix finds the control line only at a line start.
    // rfind takes the last one, so the same text earlier in the file cannot be mistaken for it.
    const std::string riga = "\r\n" + std::string(kControlloProprio);
    const std::size_t inizio = bytes.rfind(riga);
    if (inizio == std::string_view::npos)
        return ControlloProprio::Assente;
    const std::size_t hex = inizio + riga.size();
    const std::string_view atteso = bytes.substr(hex);
    // The hash must be exactly 64 characters plus CR LF and end the file. Extra bytes after it, or
    // a different length, count as altered.
    if (atteso.size() != 64 + 2 || atteso.substr(64) != "\r\n")
        return ControlloProprio::Alterato;
    // The hashed span runs through the CR LF just before the control line. That is the text
    // testoRiepilogo hashed: everything up to and including the blank line.
    return sha256Hex(bytes.substr(0, inizio + 2)) == atteso.substr(0, 64)
               ? ControlloProprio::Valido
               : ControlloProprio::Alterato;
}

std::optional<RiepilogoLetto> leggiRiepilogo(std::string_view bytes) {
    // The bytes are decoded back to UTF-8 so lines compare with the constants as the text was
    // built.
    const std::vector<std::string> righe = righeDi(Win1252ToUtf8(bytes));
    if (righe.size() < 3 || righe[0] != kTitolo)
        return std::nullopt;
    RiepilogoLetto r;
    // "Esportazione del DATA alle ORA (computer NOME, utente ...)"
    const std::string& testa = righe[1];
    const std::string del = "Esportazione del ", alle = " alle ", computer = " (computer ";
    const std::size_t a = testa.find(alle), c = testa.find(computer);
    // Date and time are the text between the fixed words. The computer marker must come after "
    // alle ", or the line is rejected.
    if (testa.rfind(del, 0) != 0 || a == std::string::npos || c == std::string::npos || c < a)
        return std::nullopt;
    r.data = testa.substr(del.size(), a - del.size());
    r.ora = testa.substr(a + alle.size(), c - a - alle.size());
    const std::size_t virgola = testa.find(", utente ", c);
    // Without ", utente " the computer name runs to the end of the line.
    r.computer =
        testa.substr(c + computer.size(),
                     virgola == std::string::npos ? virgola : virgola - c - computer.size());
    // The first line equal to the control heading starts the file list. Each following line, up to
    // a blank line or the end, must parse, or the whole summary is rejected. A heading followed
    // directly by a blank line gives an empty list.
    const auto inizio = std::find(righe.begin(), righe.end(), kControllo);
    if (inizio == righe.end())
        return std::nullopt;
    for (auto it = inizio + 1; it != righe.end() && !it->empty(); ++it) {
        auto f = controlloDaRiga(*it);
        if (!f)
            return std::nullopt;
        r.file.push_back(std::move(*f));
    }
    return r;
}

} // namespace ledrix
