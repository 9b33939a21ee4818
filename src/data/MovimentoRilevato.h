#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "tables/MemTable.h"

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

// The fields of a movement in a working table of CONTAB rows (the staging table, the
// fiscal-code list), bound by name once: the movement of the table's current row.
class CampiMovimento {
public:
    explicit CampiMovimento(TMemTable& tabella);
    MovimentoRilevato rilevato() const;

private:
    TField tipo_, importo_, numero_, data_, cliente_, cartella_, cognome_, nome_;
};

} // namespace ledrix
