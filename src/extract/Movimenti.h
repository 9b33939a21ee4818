#pragma once

#include "extract/DocumentiCollegati.h"
#include "extract/Rilievi.h"
#include "firebird/Firebird.h"
#include "platform/DateTime.h"
#include "tables/MemTable.h"
#include "tables/WorkingTables.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ledrix {

class TDataModule1;

// The name of customer 00000000, on which movements without a customer code are booked.
inline constexpr const char* kClienteNonIdentificato = "CLIENTE NON IDENTIFICATO";

// Sorts the current staging row into the customer table and, by its TIPO, into invoices,
// deposits or receipts. Field handles are resolved once, not per row. What the operator must
// hear about (amounts rounded to the cent, receipts of invoices that exist nowhere, payment
// types without an account) goes into `rilievi`.
class SmistamentoMovimenti {
public:
    // `indiceDatabase`: position in listDB of the database being read.
    SmistamentoMovimenti(TDataModule1& dm, std::size_t indiceDatabase, TDateTime dataAl,
                         DocumentiCollegati& documenti, Rilievi& rilievi);

    void cliente();
    void movimento();

private:
    // The four amounts of the staging row, each to the cent (halves away from zero); a row
    // whose amounts were rounded is noted for the warning with its total.
    struct ImportiRiga {
        Currency importo, bollo, ra, iva;
    };
    ImportiRiga importiAlCentesimo();

    void fattura();
    // The open item of the invoice just added, when the payments up to the end of the period
    // leave part of it open, and those payments (extract/PartiteAperte.cpp).
    void partitaAperta();
    void deposito();
    void incasso();
    // Adds the customer record of the pair (CODCLI, code "number 8" of the paying body at
    // `ente` or of CODCLI) unless it exists.
    void assicuraCliente(int ente);
    // Position of the row's PIVA among the paying bodies, -1 when none.
    int indiceEnte() const;
    // "number 8" of the customer code: the paying body's code or CODCLI. A code that the 8
    // characters cannot hold throws ECampoNonValido.
    std::string codcliDaEnte(int ente) const;
    // The customer record just found is the person of the current movement, or it was made
    // in the same database; otherwise the one exported code would stand for two people.
    void controllaStessaPersona(const std::string& codice);
    // The current movement, as the operator's messages name it; `importo`, the amount as
    // the files write it, decides between invoice and credit note.
    MovimentoRilevato rilevato(std::optional<Currency> importo = std::nullopt) const;

    TDataModule1& dm_;
    std::int64_t indiceDatabase_;
    TDateTime dataAl_;
    std::string esercizioFinale_;
    DocumentiCollegati& documenti_;
    Rilievi& rilievi_;
    TMemTable& s_;

    CampiStaging staging_;
    CampiMovimento movimento_;
    // Fields of the working tables filled.
    CampiAnagrafica anagrafica_;
    CampiAnagraficaMancante mancanti_;
    CampiFatture fatture_;
    CampiDepositi depositi_;
    CampiIncassi incassi_;
    CampiPartitaAperta partiteAperte_;
    CampiPagamentoAperto pagamentiAperti_;
    // The fields that an open item takes from its invoice: (open item, invoice) indexes.
    std::vector<std::pair<int, int>> dallaFattura_;
};

} // namespace ledrix
