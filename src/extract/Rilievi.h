#pragma once

#include "data/MovimentoRilevato.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ledrix {

class Operator;

// What reading one practice database found that the operator must hear before anything is
// exported: amounts rounded to the cent, receipts of invoices that exist nowhere, payment
// types without an account. Collected while the movements are sorted, told at the end.
class Rilievi {
public:
    // `dettaglio`: the amounts as stored and as rounded.
    void arrotondato(const MovimentoRilevato& m, const std::string& dettaglio);
    void incassoSenzaFattura(const MovimentoRilevato& m);
    void pagamentoSenzaConto(const std::string& tipo, const MovimentoRilevato& m);
    // A movement booked to customer 00000000 (the operator already agreed to it).
    void senzaCliente(const MovimentoRilevato& m);

    // A warning for the rounded amounts, then one question for each kind of movement that
    // the export would lose or post without an account. `luogo` names the database. An
    // answer No throws EDatiDaCorreggere saying what to correct. What the run goes on with
    // is added to `avvisi`, the warnings the export's summary carries.
    void riferisci(Operator& op, const std::string& luogo, std::vector<std::string>& avvisi) const;

private:
    std::vector<std::string> arrotondati_;
    std::vector<MovimentoRilevato> incassiSenzaFattura_;
    std::vector<MovimentoRilevato> senzaCliente_;
    // By payment type, in the order met.
    std::vector<std::pair<std::string, std::vector<MovimentoRilevato>>> senzaConto_;
};

// The question about movements whose patient has no master record (read before the
// movements, since the movements' read cannot see them); No throws EDatiDaCorreggere, Yes
// adds the movements left out to `avvisi`.
void chiediMovimentiSenzaAnagrafica(Operator& op, const std::string& luogo,
                                    const std::vector<MovimentoRilevato>& movimenti,
                                    std::vector<std::string>& avvisi);

} // namespace ledrix
