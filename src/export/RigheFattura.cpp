/*
 * Writes the lines of one invoice row: movement lines for the customer, the stamp duty and the
 * revenue account, then one or two VAT lines. All values are read and checked first, so invalid
 * data throws before any line is appended. The invoice number is both the line number and the
 * document number of every movement. The paying-body flag picks both the branch code and the
 * open-item branch.
 */
#include "export/RigheFattura.h"

#include "config/TConfigurazione.h"
#include "export/Tracciato.h"
#include "export/ValoriCampo.h"
#include "tables/WorkingTables.h"

namespace ledrix {

void RigheFattura(const CampiFatture& fatture, const TConfigurazione& cfg, Righe& righe) {
    const std::int64_t numero = fatture.numero.asInteger();
    const std::string esercizio = fatture.Esercizio.asString();
    const TDateTime data = fatture.data.asDateTime();
    const std::string descrizione = fatture.descrizione.asString();
    const std::string codcli = fatture.codcli.asString();
    const Currency totale = fatture.Totale.asCurrency();
    const Currency bollo = fatture.Bollo.asCurrency();
    const Currency importo = fatture.Importo.asCurrency();
    // Any non-zero value of ente marks a paying body.
    const bool ente = fatture.ente.asInteger() != 0;
    richiediNumero("numero", numero, 7);
    richiediData("data", data);
    richiediCodiceCliente(cfg, codcli);
    richiediImporto("Totale", totale);
    richiediImporto("Bollo", bollo);
    richiediImporto("Importo", importo);
    // A Bollo of exactly zero leaves out both the stamp movement and its VAT line.
    const bool conBollo = bollo != Currency();
    const std::string& fil = filiale(ente, cfg);

    const DocumentoMovimento documento{numero, data, fil, numero, descrizione};
    auto movimento = [&](const std::string& tipo, std::string_view conto,
                         std::string_view codiceCliente) {
        return rigaMovimento(cfg, documento, tipo, conto, codiceCliente);
    };

    // Customer movement: the debit of the invoice total and the open-item reference.
    const std::string cliente = cfg.FRecordAn + codcli;
    // Only the customer line ends with a full open-item reference and has no analytic code or
    // period. The other movements write 29 blanks through partita({}) and then their own fields.
    righe.push_back(movimento(tipoMovimento(totale, cfg), {}, cliente)
                        .importo(totale, segno(totale, "D", "A"))
                        .partita({.riferimento = numero,
                                  .riga = "001",
                                  .esercizio = esercizio,
                                  .numero = numero,
                                  .tipoMovimento = tipoMovimento(totale, cfg),
                                  .filiale = filialePartita(data, ente, cfg)})
                        .take());
    if (conBollo) {
        // The stamp line takes its movement type from Importo, not from Bollo.
        righe.push_back(movimento(tipoMovimento(importo, cfg), cfg.FPDCBollo, {})
                            .importo(bollo, segno(bollo, "A", "D"))
                            .partita({})
                            .testo(10, cfg.FCCoinFatBollo)
                            .periodo(data)
                            .take());
    }
    // When FRicavisuFatture is set, the revenue account and its analytic code are used. Otherwise
    // the invoice account is used and the analytic field stays blank.
    const std::string& conto = cfg.FRicavisuFatture ? cfg.FPDCRicavi : cfg.FPDCFatture;
    righe.push_back(movimento(tipoMovimento(importo, cfg), conto, {})
                        .importo(importo, segno(importo, "A", "D"))
                        .partita({})
                        .testo(10, cfg.FRicavisuFatture ? cfg.FCCoinRicTot : std::string())
                        .periodo(data)
                        .take());

    auto rigaIva = [&](const std::string& sigla, Currency imponibile) {
        // One sign character serves both amounts of the VAT line. The second amount is always zero
        // and only carries that sign.
        const std::string_view s = segno(imponibile, "+", "-");
        RigaTracciato r;
        // The VAT line reuses the invoice number as its line number. The branch and VAT code are
        // zero-filled to two and three characters.
        r.zeri(7, numero)
            .testo(3, cfg.FTipoRecordIVA)
            .zeri(2, fil)
            .zeri(3, sigla)
            .importo(imponibile, s)
            .importo(Currency(), s);
        righe.push_back(r.take());
    };
    rigaIva(cfg.FSiglaIva, importo);
    if (conBollo)
        rigaIva(cfg.FSiglaIvaBollo, bollo);
}

} // namespace ledrix
