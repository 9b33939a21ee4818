/*
 * Binds the movement columns of a CONTAB working table by name once, then reads the table's
 * current row into a MovimentoRilevato. testo turns that into the one-line description the
 * operator uses to find the movement again.
 */
#include "data/MovimentoRilevato.h"

#include "platform/Utf8.h"

namespace ledrix {

CampiMovimento::CampiMovimento(TMemTable& t)
    : tipo_(t.FieldByName("TIPO")), importo_(t.FieldByName("IMPORTO")),
      numero_(t.FieldByName("NUMERO")), data_(t.FieldByName("DATA")),
      cliente_(t.FieldByName("CODICE_CLIENTE")), cartella_(t.FieldByName("NUMERO_CARTELLA")),
      cognome_(t.FieldByName("COGNOME")), nome_(t.FieldByName("NOME")) {}

MovimentoRilevato CampiMovimento::rilevato() const {
    MovimentoRilevato m;
    m.tipo = tipo_.asInteger();
    m.importo = importo_.asCurrency();
    m.numero = numero_.asString();
    // A null DATA leaves data empty, and testo then writes " senza data".
    if (!data_.isNull())
        m.data = data_.asDateTime();
    m.codiceCliente = cliente_.asInteger();
    m.cartella = cartella_.asInteger();
    m.cognome = cognome_.asString();
    m.nome = nome_.asString();
    return m;
}

std::string MovimentoRilevato::testo() const {
    // The sign picks the document's name. A negative IMPORTO of tipo 1 reads "nota di credito",
    // and one of tipo 12 reads "restituzione di deposito".
    const bool negativo = importo < Currency();
    const std::string quando = data ? " del " + DateToStr(*data) : " senza data";
    std::string out;
    switch (tipo) {
    case 1:
        out = std::string(negativo ? "nota di credito" : "fattura") +
              (numero.empty() ? " senza numero" : " n. " + numero) + quando;
        break;
    case 12:
        out = std::string(negativo ? "restituzione di deposito" : "deposito") +
              (numero.empty() ? " senza numero" : " n. " + numero) + quando;
        break;
    // For tipo 0, numero names the invoice of the receipt, so it comes after the date.
    case 0:
        out = "incasso" + quando +
              (numero.empty() ? " senza numero di fattura" : " della fattura n. " + numero);
        break;
    default:
        out = "movimento di tipo " + std::to_string(tipo) + quando;
        break;
    }
    out += " (paziente " + std::to_string(codiceCliente) + ", cartella " + std::to_string(cartella);
    // When both names are empty, only the closing parenthesis follows the cartella number.
    const std::string chi = Trim(cognome + " " + nome);
    if (!chi.empty())
        out += ", " + chi;
    return out + ")";
}

} // namespace ledrix
