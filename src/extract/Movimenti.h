#pragma once

#include "data/Firebird.h"
#include "data/MemTable.h"
#include "extract/DocumentiCollegati.h"
#include "platform/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ledrix {

class TDataModule1;

// Sorts the current staging row into the customer table and, by its TIPO, into invoices,
// deposits or receipts. Field handles are resolved once, not per row.
class SmistamentoMovimenti {
public:
    // `indiceDatabase`: position in listDB of the database being read.
    SmistamentoMovimenti(TDataModule1& dm, std::size_t indiceDatabase, TDateTime dataAl,
                         DocumentiCollegati& documenti);

    void cliente();
    void movimento();

private:
    void fattura();
    void deposito();
    void incasso();
    // Adds the customer record of the pair (CODCLI, code "number 8" of the paying body at
    // `ente` or of CODCLI) unless it exists.
    void assicuraCliente(int ente);
    // Position of the row's PIVA among the paying bodies, -1 when none.
    int indiceEnte() const;
    // "number 8" of the customer code: the paying body's code or CODCLI.
    std::string codcliDaEnte(int ente) const;

    TDataModule1& dm_;
    std::int64_t indiceDatabase_;
    TDateTime dataAl_;
    std::string esercizioFinale_;
    DocumentiCollegati& documenti_;
    TMemTable& s_;

    // Staging fields.
    TField CODICE_CLIENTE, NUMERO_CARTELLA, AUTOID, TIPO, NUMERO, DATA, IMPORTO, IMPORTO_TASSE,
        IMPORTORA, IMPORTOIVA, DATASCAD, DESCRIZIONE, TIPOPAG, CONVENZIONATO, CONV_AN, CF, COGNOME,
        NOME, INDIRIZZO, CAP, CITTA, PROVINCIA, SESSO, DATA_DI_NASCITA, NATO_A, PROV_NASCITA, PIVA,
        CODCLI, CF_QUINTOR, TELEFONO, TELCELL, FAX, EMAIL;
};

} // namespace ledrix
