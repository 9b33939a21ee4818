#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ledrix::demo {

// What is wrong, on purpose, with a patient's data: the cases the fiscal-code check and the
// incomplete-customer list exist for.
enum class Anomalia {
    Nessuna,
    CfAnagraficaMancante, // master record without fiscal code; movements carry it
    CfMovimentoMancante,  // movements without fiscal code; master record has it
    CfErrato,             // movements carry a mistyped code that no master record has
    CfAssente,            // no code anywhere
    NomeMaiuscolo,        // movements without code and with the surname in capitals
    IndirizzoMancante,    // no address and no postal code
};

// One row of `anagrafica`. Empty texts are stored as null.
struct Paziente {
    std::int32_t codice = 0;
    std::string cognome, nome, sesso;
    TDateTime nascita;
    std::string natoA;
    std::string cf;           // the person's real code
    std::string cfAnagrafica; // as the master record holds it
    std::string cfQuintor;    // payer's code for a minor
    std::string indirizzo, cap, citta, provincia;
    std::string telefono, telcell, fax, email;
    std::int32_t pagante = 0; // the parent the documents are made out to; 0 = the patient
    Anomalia anomalia = Anomalia::Nessuna;
};

// One row of `CONTAB`. Empty texts are stored as null, except `numero`, whose empty text
// and null are both used by the practice software.
struct Movimento {
    std::int32_t codiceCliente = 0;
    std::int16_t numeroCartella = 1;
    std::int32_t autoid = 0;
    std::int16_t tipo = 0;
    std::optional<std::string> numero;
    TDateTime data;
    Currency importo, importoTasse, importoIva, importoRa;
    std::optional<TDateTime> dataScad;
    std::string descrizione, tipoPag, descrPag, convenzionato;
    std::string cf, cognome, nome, indirizzo, citta, cap, provincia;
    std::string piva, sesso, natoA;
    std::optional<TDateTime> dataDiNascita;
};

// One row of `clinica`: a treatment, done (`fatto` "1") or planned, with its price.
struct Trattamento {
    std::int32_t id = 0;
    std::int32_t codiceCliente = 0;
    TDateTime dataFatto;
    std::optional<Currency> prezzoSc;
    std::string fatto;
    std::int16_t stato = 0;
};

// Receives the generated rows in a fixed order.
class DemoSink {
public:
    virtual ~DemoSink() = default;
    virtual void paziente(const Paziente& p) = 0;
    virtual void movimento(const Movimento& m) = 0;
    virtual void trattamento(const Trattamento& t) = 0;
};

} // namespace ledrix::demo
