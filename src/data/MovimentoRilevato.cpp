#include "data/MovimentoRilevato.h"

#include "platform/Utf8.h"

namespace ledrix {

std::string MovimentoRilevato::testo() const {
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
    case 0:
        out = "incasso" + quando +
              (numero.empty() ? " senza numero di fattura" : " della fattura n. " + numero);
        break;
    default:
        out = "movimento di tipo " + std::to_string(tipo) + quando;
        break;
    }
    out += " (paziente " + std::to_string(codiceCliente) + ", cartella " + std::to_string(cartella);
    const std::string chi = Trim(cognome + " " + nome);
    if (!chi.empty())
        out += ", " + chi;
    return out + ")";
}

} // namespace ledrix
