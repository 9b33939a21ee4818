#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ledrix {

// A CONTAB movement as the operator finds it again in the practice program.
struct MovimentoRilevato {
    std::int64_t tipo = 0;
    Currency importo;
    std::string numero;
    std::optional<TDateTime> data;
    std::int64_t codiceCliente = 0, cartella = 0;
    std::string cognome, nome;

    // "fattura n. 7 del 05/03/2024 (paziente 10, cartella 1, Rossi Mario)"
    std::string testo() const;
};

} // namespace ledrix
