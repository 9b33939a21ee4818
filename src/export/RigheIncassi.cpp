/*
 * Writes the two lines of a payment row. The customer line credits the total and carries an
 * open-item reference; the payment-account line debits it. The counter is incremented and every
 * field checked before any line is appended. The new progressive becomes the line number of both
 * lines.
 */
#include "export/RigheIncassi.h"

#include "config/TConfigurazione.h"
#include "export/Tracciato.h"
#include "export/ValoriCampo.h"
#include "tables/WorkingTables.h"

namespace ledrix {

void RigheIncassi(const CampiIncassi& pagamenti, const TConfigurazione& cfg, int& progressivo,
                  Righe& righe) {
    ++progressivo;
    const std::int64_t numero = pagamenti.numero.asInteger();
    const std::string esercizio = pagamenti.Esercizio.asString();
    const TDateTime data = pagamenti.data.asDateTime();
    const std::string descrizione = pagamenti.descrizione.asString();
    const std::string codcli = pagamenti.codcli.asString();
    const std::string tipopagledrix = pagamenti.TIPOPAGLEDRIX.asString();
    const Currency totale = pagamenti.Totale.asCurrency();
    const std::string coin = pagamenti.COIN.asString();
    const bool ente = pagamenti.ente.asInteger() != 0;
    richiediNumero("numero", numero, 7);
    richiediNumero("numero di registrazione", progressivo, 7);
    richiediData("data", data);
    richiediCodiceCliente(cfg, codcli);
    richiediImporto("Totale", totale);
    const std::string& fil = filiale(ente, cfg);
    // A code beginning with a capital C names a customer account, not a ledger account.
    const bool codiceCliente = !tipopagledrix.empty() && tipopagledrix.front() == 'C';

    const DocumentoMovimento documento{progressivo, data, fil, numero, descrizione};
    auto inizio = [&](std::string_view conto, std::string_view cliente) {
        return rigaMovimento(cfg, documento, cfg.FTipoMovimentoIncassi, conto, cliente);
    };

    const std::string cliente = cfg.FRecordAn + codcli;
    // The customer reference leaves its first number and row blank and names the paid item by
    // year, number, movement type and branch.
    righe.push_back(inizio({}, cliente)
                        .importo(totale, segno(totale, "A", "D"))
                        .partita({.esercizio = esercizio,
                                  .numero = numero,
                                  .tipoMovimento = tipoMovimento(totale, cfg),
                                  .filiale = filialePartita(data, ente, cfg)})
                        .take());

    // A code that starts with 'C' goes in the customer-account column, with the ledger column left
    // blank. Any other code, including an empty one, goes in the ledger column.
    RigaTracciato conto = codiceCliente ? inizio({}, tipopagledrix) : inizio(tipopagledrix, {});
    conto.importo(totale, segno(totale, "D", "A")).partita({}).testo(10, coin);
    // With no analytic code the period is left out, so the line ends six characters short of the
    // full account line.
    if (!coin.empty())
        conto.periodo(data);
    righe.push_back(conto.take());
}

} // namespace ledrix
