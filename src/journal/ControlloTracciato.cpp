/*
 * Checks one fixed-width export line against the layout of its file kind and reports each fault
 * through the callback without stopping. controllaRiga first looks for a control character or a
 * byte undefined in Windows-1252. It then compares the length with the lengths that lunghezze
 * allows for the kind. Only when the length matches does it run controllaCampi over the field
 * tables, which it picks by kind and, for invoices and receipts, by length. Each table entry gives
 * a 1-based start column, a width and a kind of check. controllaCampi reads the field through
 * campoRiga and builds a message only when the field is at fault.
 */
#include "journal/ControlloTracciato.h"

#include "platform/DateTime.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

namespace ledrix {

namespace {

// The OSpazi kinds also accept a field made only of spaces.
enum class Genere { Cifre, CifreOSpazi, Data, DataOSpazi, Periodo, Lettere };

struct Campo {
    // inizio is the 1-based first column and larghezza the count of columns, so importo {129, 15}
    // covers columns 129 to 143.
    std::size_t inizio, larghezza;
    Genere genere;
    const char* nome;
    std::string_view ammesse = {}; // Lettere: the characters allowed
};

// Fields 1 to 11 of every movement line (invoices, deposits, receipts, revenue).
const std::vector<Campo> kMovimento{
    {1, 7, Genere::Cifre, "numero di registrazione"},
    {34, 8, Genere::Data, "data di registrazione"},
    {42, 2, Genere::Cifre, "filiale"},
    {44, 8, Genere::Data, "data del documento"},
    {52, 7, Genere::Cifre, "numero del documento"},
    {129, 15, Genere::Cifre, "importo"},
    {144, 1, Genere::Lettere, "dare o avere", "DA"},
};
// Columns 184 to 189 end at 189, the longest movement length, so this table is applied only to
// 189-character lines.
const std::vector<Campo> kPeriodo{{184, 6, Genere::Periodo, "periodo"}};
const std::vector<Campo> kPartitaFattura{{145, 7, Genere::Cifre, "riferimento della partita"},
                                         {162, 7, Genere::Cifre, "numero della partita"}};
const std::vector<Campo> kPartitaDeposito{
    {145, 7, Genere::CifreOSpazi, "riferimento della partita"},
    {162, 7, Genere::Cifre, "numero della partita"}};
const std::vector<Campo> kPartitaIncasso{{162, 7, Genere::Cifre, "numero della partita"}};
const std::vector<Campo> kRiferimentoRicavi{{145, 7, Genere::Cifre, "riferimento"}};
// The fields of the 47-character invoice lines; the last one, at column 47, is the line's last
// character.
const std::vector<Campo> kIva{
    {1, 7, Genere::Cifre, "numero di registrazione"},
    {11, 2, Genere::Cifre, "filiale"},
    {16, 15, Genere::Cifre, "imponibile"},
    {31, 1, Genere::Lettere, "segno dell'imponibile", "+-"},
    {32, 15, Genere::Cifre, "imposta"},
    {47, 1, Genere::Lettere, "segno dell'imposta", "+-"},
};
// Column 576 of a 627-character client line; the birth date follows at 577 to 584 and is checked
// only when this indicator is "N".
const std::vector<Campo> kCliente{{576, 1, Genere::Lettere, "indicatore partita IVA", "SN"}};
const std::vector<Campo> kNascita{{577, 8, Genere::DataOSpazi, "data di nascita"}};

bool tuttiSpazi(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

// Splits the eight digits as year, month and day: the value 12345678 gives year 1234, month 56 and
// day 78, which isValidDate rejects.
bool dataValida(std::string_view s) {
    const auto v = valoreCifre(s);
    if (!v || s.size() != 8)
        return false;
    const int anno = static_cast<int>(*v / 10000), mese = static_cast<int>(*v / 100 % 100),
              giorno = static_cast<int>(*v % 100);
    return anno >= 1000 && TDateTime::isValidDate(anno, mese, giorno);
}

// The last two digits are the month and the rest is the year: 123413 is rejected for month 13, and
// 099901 for year 999.
bool periodoValido(std::string_view s) {
    const auto v = valoreCifre(s);
    return v && s.size() == 6 && *v / 100 >= 1000 && *v % 100 >= 1 && *v % 100 <= 12;
}

// {129, 15} gives "colonne 129-143"; a one-column field gives "colonna 144".
std::string colonne(const Campo& c) {
    return c.larghezza == 1 ? "colonna " + std::to_string(c.inizio)
                            : "colonne " + std::to_string(c.inizio) + "-" +
                                  std::to_string(c.inizio + c.larghezza - 1);
}

void controllaCampi(std::string_view riga, const std::vector<Campo>& campi,
                    const SegnalaDifetto& difetto) {
    for (const Campo& c : campi) {
        const std::string_view v = campoRiga(riga, c.inizio, c.larghezza);
        // Made only for a fault: a year's files have millions of sound fields.
        const auto testo = [&](const std::string& cosa) {
            return "«" + std::string(v) + "» " + cosa + " (" + c.nome + ", " + colonne(c) + ")";
        };
        switch (c.genere) {
        case Genere::Cifre:
        case Genere::CifreOSpazi:
            if (c.genere == Genere::CifreOSpazi && tuttiSpazi(v))
                break;
            // Only the first non-digit of a field is reported, at its own column c.inizio + i.
            for (std::size_t i = 0; i < v.size(); ++i) {
                if (v[i] < '0' || v[i] > '9') {
                    difetto(c.inizio + i, testo("non è un numero"));
                    break;
                }
            }
            break;
        case Genere::Data:
        case Genere::DataOSpazi:
            if ((c.genere != Genere::DataOSpazi || !tuttiSpazi(v)) && !dataValida(v))
                difetto(c.inizio, testo("non è una data valida (anno, mese, giorno)"));
            break;
        case Genere::Periodo:
            if (!periodoValido(v))
                difetto(c.inizio, testo("non è un periodo valido (anno e mese)"));
            break;
        case Genere::Lettere:
            // The field must be exactly one allowed character; for "DA" the message asks for "D o
            // A".
            if (v.size() != 1 || c.ammesse.find(v[0]) == std::string_view::npos) {
                std::string ammesse;
                for (const char a : c.ammesse)
                    ammesse += std::string(ammesse.empty() ? "" : " o ") + a;
                difetto(c.inizio, testo("non è ammesso, il tracciato vuole " + ammesse));
            }
            break;
        }
    }
}

// A byte that Windows-1252 leaves undefined, or a control character.
bool byteNonAmmesso(unsigned char b) {
    // The five bytes Windows-1252 leaves undefined, plus DEL and every byte below 0x20, so TAB is
    // refused as well.
    return b < 0x20 || b == 0x7F || b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

// A kind not handled gives an empty span, so no length is admitted and no field is checked.
std::span<const std::size_t> lunghezze(TipoFile t) {
    static constexpr std::size_t clienti[] = {627}, fatture[] = {173, 189, 47},
                                 incassi[] = {173, 183, 189}, movimenti[] = {189};
    switch (t) {
    case TipoFile::Clienti:
        return clienti;
    case TipoFile::Fatture:
        return fatture;
    case TipoFile::Deposito:
    case TipoFile::Ricavi:
        return movimenti;
    case TipoFile::Incassi:
        return incassi;
    }
    return {};
}

} // namespace

void controllaRiga(TipoFile tipo, std::string_view riga, const SegnalaDifetto& difetto) {
    for (std::size_t i = 0; i < riga.size(); ++i) {
        const auto b = static_cast<unsigned char>(riga[i]);
        if (byteNonAmmesso(b)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", b);
            difetto(i + 1, std::string("byte ") + hex +
                               (b < 0x20 || b == 0x7F ? ": carattere di controllo"
                                                      : ": non è un carattere Windows-1252"));
            // Only the first bad byte is reported; the length and field checks still follow.
            break;
        }
    }

    const std::span<const std::size_t> ammesse = lunghezze(tipo);
    bool ammessa = false;
    std::size_t massima = 0;
    for (const std::size_t l : ammesse) {
        ammessa = ammessa || riga.size() == l;
        massima = std::max(massima, l);
    }
    if (!ammessa) {
        std::string elenco;
        for (std::size_t i = 0; i < ammesse.size(); ++i)
            elenco += (i == 0                    ? ""
                       : i + 1 == ammesse.size() ? " o "
                                                 : ", ") +
                      std::to_string(ammesse[i]);
        // Points just past the line if it is short, or just past the longest allowed length if it
        // is long: a 150-character Deposito line reports column 151, a 190-character one column
        // 190.
        difetto(std::min(riga.size(), massima) + 1, "riga di " + std::to_string(riga.size()) +
                                                        " caratteri, il tracciato ne vuole " +
                                                        elenco);
        return; // the fields are not where the layout puts them
    }

    switch (tipo) {
    case TipoFile::Clienti:
        controllaCampi(riga, kCliente, difetto);
        if (campoRiga(riga, 576, 1) == "N")
            controllaCampi(riga, kNascita, difetto);
        return;
    case TipoFile::Fatture:
        // The length chooses the line type: 47 is an IVA line, 173 carries the partita fields, and
        // 189 carries the period.
        if (riga.size() == 47) {
            controllaCampi(riga, kIva, difetto);
            return;
        }
        controllaCampi(riga, kMovimento, difetto);
        controllaCampi(riga, riga.size() == 173 ? kPartitaFattura : kPeriodo, difetto);
        return;
    case TipoFile::Deposito:
        controllaCampi(riga, kMovimento, difetto);
        controllaCampi(riga, kPartitaDeposito, difetto);
        controllaCampi(riga, kPeriodo, difetto);
        return;
    case TipoFile::Incassi:
        controllaCampi(riga, kMovimento, difetto);
        // A 183-character receipt line gets only the movement fields.
        if (riga.size() == 173)
            controllaCampi(riga, kPartitaIncasso, difetto);
        if (riga.size() == 189)
            controllaCampi(riga, kPeriodo, difetto);
        return;
    case TipoFile::Ricavi:
        controllaCampi(riga, kMovimento, difetto);
        controllaCampi(riga, kRiferimentoRicavi, difetto);
        controllaCampi(riga, kPeriodo, difetto);
        return;
    }
}

} // namespace ledrix
