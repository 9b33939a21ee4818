/*
 * Loads a TAB-separated list text into a memory table. The raw bytes are split into lines by righe
 * and each line into values by valori. The first line's names are matched to field indexes once.
 * Each later line with the same number of values becomes a posted row, and each non-empty value is
 * converted by impostaDaTesto according to its field type. Amounts go through importoDaTesto,
 * which builds the fixed-point raw value digit by digit. CaricaListaDaFile only reads the whole
 * file and hands its bytes on.
 */
#include "fiscal/ListaTesto.h"

#include "platform/CodePage.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/MotivoErrore.h"
#include "platform/Paths.h"
#include "tables/TableGuards.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ledrix {

namespace {

// Lines end at CR LF, LF or CR; a terminator at the end of the text opens no further line.
std::vector<std::string_view> righe(std::string_view testo) {
    std::vector<std::string_view> out;
    std::size_t inizio = 0;
    // For example "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", "" and "b".
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (testo[i] == '\r' || testo[i] == '\n') {
            out.push_back(testo.substr(inizio, i - inizio));
            // The LF after a CR belongs to the same terminator; without this skip every CR LF line
            // would be followed by an empty line.
            if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n')
                ++i;
            inizio = i + 1;
        }
    }
    // Text after the last terminator is a last line; when the text ends with a terminator, inizio
    // equals the size and nothing more is added.
    if (inizio < testo.size())
        out.push_back(testo.substr(inizio));
    return out;
}

// There is no quoting, so n TABs always give n+1 values: an empty line gives one empty value, and
// "a\t" gives "a" and "".
std::vector<std::string_view> valori(std::string_view riga) {
    std::vector<std::string_view> out;
    std::size_t inizio = 0;
    for (std::size_t tab; (tab = riga.find('\t', inizio)) != std::string_view::npos;
         inizio = tab + 1)
        out.push_back(riga.substr(inizio, tab - inizio));
    out.push_back(riga.substr(inizio));
    return out;
}

// An amount in the list's fixed-point text: optional sign, digits, optional "," and up to
// four decimals.
Currency importoDaTesto(const std::string& testo) {
    const auto errore = [&] { return EConvertError("«" + testo + "» non è un importo"); };
    std::size_t i = 0;
    bool negativo = false;
    if (i < testo.size() && (testo[i] == '-' || testo[i] == '+'))
        negativo = testo[i++] == '-';
    std::int64_t interi = 0, frazione = 0;
    int cifreFrazione = 0;
    bool cifre = false;
    for (; i < testo.size() && testo[i] >= '0' && testo[i] <= '9'; ++i, cifre = true) {
        interi = interi * 10 + (testo[i] - '0');
        // The cap keeps interi * 10000 + frazione inside int64: 900'000'000'000'000 * 10000 is
        // 9e18, below the int64 limit of about 9.22e18.
        if (interi > 900'000'000'000'000)
            throw errore();
    }
    if (i < testo.size() && testo[i] == ',') {
        for (++i; i < testo.size() && testo[i] >= '0' && testo[i] <= '9'; ++i, cifre = true) {
            // A fifth decimal is an error; nothing is rounded.
            if (++cifreFrazione > 4)
                throw errore();
            frazione = frazione * 10 + (testo[i] - '0');
        }
    }
    // Rejects "", "-", ",", and text left over such as "1.5" or "1,5x"; ",5" passes because a
    // fractional digit counts as a digit.
    if (!cifre || i != testo.size())
        throw errore();
    // Scales the fraction to four places: "12,5" gives interi 12 and frazione 5, which becomes
    // 5000, so the raw value is 125000.
    for (int k = cifreFrazione; k < 4; ++k)
        frazione *= 10;
    const std::int64_t raw = interi * 10000 + frazione;
    return Currency::fromRaw(negativo ? -raw : raw);
}

// A field type not named in the switch is left as it is.
void impostaDaTesto(TField campo, const std::string& testo) {
    switch (campo.type()) {
    case FieldType::Integer:
    case FieldType::SmallInt:
    case FieldType::AutoInc:
        campo.setInteger(StrToInt(testo));
        break;
    case FieldType::Date:
    case FieldType::DateTime:
        campo.setDateTime(StrToDate(testo));
        break;
    case FieldType::Amount:
        campo.setCurrency(importoDaTesto(testo));
        break;
    case FieldType::Text:
        campo.setString(testo);
        break;
    }
}

} // namespace

void CaricaListaDaTesto(TMemTable& lista, std::string_view bytes) {
    const std::vector<std::string_view> linee = righe(bytes);
    if (linee.empty())
        return;

    // Reached only once the text has a line, so an empty file leaves the list untouched.
    lista.Close();
    lista.Open();

    std::vector<int> campi;
    for (std::string_view nome : valori(linee.front())) {
        // Index 0 is the record number, and other non-positive results mean the list lacks the
        // name; both become -1 so the column is ignored.
        const int indice = lista.fieldIndex(Win1252ToUtf8(nome));
        // The record number is the table's own; a header naming it is ignored too.
        campi.push_back(indice > 0 ? indice : -1);
    }

    bool saltate = false;
    for (std::size_t r = 1; r < linee.size(); ++r) {
        const std::vector<std::string_view> v = valori(linee[r]);
        // A line with the wrong count is skipped, but reading goes on; the error is raised only
        // after the loop, so rows already posted stay.
        if (v.size() != campi.size()) {
            saltate = true;
            continue;
        }
        PendingRow row(lista);
        for (std::size_t c = 0; c < v.size(); ++c) {
            // An ignored column or an empty value leaves the field as the new row has it.
            if (campi[c] < 0 || v[c].empty())
                continue;
            // A conversion that throws leaves post below unreached.
            impostaDaTesto(TField(lista, campi[c]), Win1252ToUtf8(v[c]));
        }
        row.post();
    }
    if (saltate)
        throw Error("Formato del file non valido: le righe con un numero di valori diverso dalla "
                    "prima sono state saltate; le altre sono nella lista");
}

void CaricaListaDaFile(TMemTable& lista, const std::filesystem::path& file) {
    // Binary mode keeps CR bytes for righe to split on.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw EFileError("Impossibile aprire il file " + utf8FromPath(file) + ": " +
                         motivoErrore(errno));
    std::ostringstream contenuto;
    contenuto << in.rdbuf();
    if (in.bad())
        throw EFileError("Impossibile leggere il file " + utf8FromPath(file) + ": " +
                         motivoErrore(errno));
    CaricaListaDaTesto(lista, contenuto.str());
}

} // namespace ledrix
