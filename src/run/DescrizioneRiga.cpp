/*
 * Builds the text that names the current row of a working table for the operator: an optional
 * database place taken from the row's "dbindex", then a movement description picked by the table's
 * name. The helpers look fields up by name and give empty text or "senza data" when a field is
 * missing or null, so every table yields some description.
 */
#include "run/DescrizioneRiga.h"

#include "data/TDataModule1.h"
#include "platform/Utf8.h"

#include <string_view>

namespace ledrix {

namespace {

// The text of a field, "" when the table has no such field or the value is null.
std::string testo(TMemTable& t, std::string_view campo) {
    const int i = t.fieldIndex(campo);
    if (i < 0)
        return {};
    const TField f(t, i);
    return f.isNull() ? std::string() : f.asString();
}

// A missing field and a null value both give "senza data"; otherwise the text is "del " followed
// by the date.
std::string data(TMemTable& t, std::string_view campo) {
    const int i = t.fieldIndex(campo);
    if (i < 0 || TField(t, i).isNull())
        return "senza data";
    return "del " + DateToStr(TField(t, i).asDateTime());
}

// " (Rossi Mario)", nothing without names.
std::string nomi(TMemTable& t) {
    std::string n = Trim(testo(t, "Cognome") + " " + testo(t, "nome"));
    return n.empty() ? std::string() : " (" + n + ")";
}

std::string movimento(TMemTable& t) {
    const std::string& nome = t.name();
    if (nome == "dxMemDataAnagr")
        return "cliente " + testo(t, "codcli") + " (" +
               Trim(testo(t, "Cognome") + " " + testo(t, "Nome")) + ", codice " +
               testo(t, "codice_cliente") + ")";
    if (nome == "dxMemDataFatture") {
        const int i = t.fieldIndex("Importo");
        // A negative Importo marks a credit note, while a table with no Importo field reads as an
        // invoice.
        const bool nota = i >= 0 && TField(t, i).asCurrency() < Currency();
        return std::string(nota ? "nota di credito" : "fattura") + " n. " + testo(t, "numero") +
               " " + data(t, "data") + ", cliente " + testo(t, "codice_cliente") + ", cartella " +
               testo(t, "numero_cartella") + nomi(t);
    }
    if (nome == "dxMemDataDepositi")
        return "deposito n. " + testo(t, "numero") + " " + data(t, "data") + ", paziente " +
               testo(t, "ccli") + ", cartella " + testo(t, "numerocart") + nomi(t);
    if (nome == "dxMemDataPagamenti")
        return "incasso " + data(t, "data") + " della fattura n. " + testo(t, "numero") +
               ", cliente " + testo(t, "codice_cliente") + ", cartella " +
               testo(t, "numero_cartella") + nomi(t);
    if (nome == "dxMemDataRicavi")
        return "ricavi " + data(t, "Data");
    // Any other table falls back to the 1-based position, e.g. RecNo() 0 gives "riga 1 di <table
    // name>".
    return "riga " + std::to_string(t.RecNo() + 1) + " di " + nome;
}

} // namespace

std::string descriviRiga(const TDataModule1& dm, TMemTable& tabella) {
    const std::string db = testo(tabella, "dbindex");
    std::string out;
    if (!db.empty()) {
        // The index is checked against listDB before luogoPratica is asked, so an index beyond the
        // configured databases adds no place prefix.
        const auto i = static_cast<std::size_t>(std::stoll(db));
        if (i < dm.connessioni.listDB.size())
            out = dm.connessioni.luogoPratica(i) + ", ";
    }
    return out + movimento(tabella);
}

} // namespace ledrix
