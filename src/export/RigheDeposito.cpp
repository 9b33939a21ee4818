/*
 * Turns one deposit row into five movement lines, or four when Bollo is zero: three receipt lines,
 * then two collection lines. Every value is read and checked up front, so a bad field throws
 * before any line is appended; by then the progressive is already incremented. Each line starts
 * with rigaMovimento, then adds the amount with its sign letter and an open-item reference, then
 * an analytic code or blanks, and finally the period.
 */
#include "export/RigheDeposito.h"

#include "config/TConfigurazione.h"
#include "export/Tracciato.h"
#include "export/ValoriCampo.h"
#include "tables/WorkingTables.h"

namespace ledrix {

void RigheDeposito(const CampiDepositi& depositi, const TConfigurazione& cfg, int& progressivo,
                   Righe& righe) {
    // The increment comes before the checks, so a row that throws still uses up a registration
    // number.
    ++progressivo;
    const std::int64_t numero = depositi.numero.asInteger();
    const std::string esercizio = depositi.Esercizio.asString();
    const TDateTime data = depositi.data.asDateTime();
    const std::string descrizione = depositi.descrizione.asString();
    const std::string paziente = depositi.Cognome.asString() + " " + depositi.nome.asString();
    const std::string codcli = depositi.codcli.asString();
    const std::string codiceCliente = cfg.FRecordAn + codcli;
    const std::string tipopagledrix = depositi.tipopagledrix.asString();
    const Currency totale = depositi.Totale.asCurrency();
    const Currency bollo = depositi.Bollo.asCurrency();
    const Currency importo = depositi.Importo.asCurrency();
    richiediNumero("numero", numero, 7);
    // The progressive is the line number of every line here, so it must also fit seven digits.
    richiediNumero("numero di registrazione", progressivo, 7);
    richiediData("data", data);
    richiediCodiceCliente(cfg, codcli);
    richiediImporto("Totale", totale);
    richiediImporto("Bollo", bollo);
    richiediImporto("Importo", importo);
    // Deposits make no distinction by paying body.
    const std::string partita = filialePartita(data, false, cfg);
    // A total of zero or above gives the invoice movement type and a negative one the credit-note
    // type. The type is written only in the open-item references.
    const std::string& tipo = tipoMovimento(totale, cfg);

    // Receipt lines describe the patient, collection lines the movement.
    const DocumentoMovimento perRicevuta{progressivo, data, cfg.FFiliale, numero, paziente};
    // Both documents carry the progressive as line number and the deposit number as document
    // number; only the description differs.
    const DocumentoMovimento perIncasso{progressivo, data, cfg.FFiliale, numero, descrizione};
    // One line: fields 1 to 10, the amount and the open-item reference.
    auto riga = [&](const DocumentoMovimento& documento, const std::string& tipoMov,
                    std::string_view conto, std::string_view cliente, Currency ammontare,
                    std::string_view suffisso, const RiferimentoPartita& rif) {
        return rigaMovimento(cfg, documento, tipoMov, conto, cliente)
            .importo(ammontare, suffisso)
            .partita(rif);
    };
    const std::string& ricevuta = cfg.FTipoMovimentoRicevutaDeposito;
    const std::string& incasso = cfg.FTipoMovimentoIncassoDeposito;
    // The open item of the deposit, and the reference of a line that closes none.
    const RiferimentoPartita aperta{.riga = "001",
                                    .esercizio = esercizio,
                                    .numero = numero,
                                    .tipoMovimento = tipo,
                                    .filiale = partita};
    const RiferimentoPartita nessuna{
        .riga = "000", .esercizio = "0000", .numero = 0, .filiale = partita};

    // R1: receipt, customer.
    RiferimentoPartita r1 = aperta;
    // The customer receipt line points to the deposit's own open item (row 001) and also quotes
    // the deposit number as reference.
    r1.riferimento = numero;
    // The sign letters mirror each other: a positive total gives "D" on this line, while the stamp
    // and deposit lines take "A" for positive amounts.
    righe.push_back(
        riga(perRicevuta, ricevuta, {}, codiceCliente, totale, segno(totale, "D", "A"), r1)
            .spazi(10)
            .periodo(data)
            .take());
    // R2: receipt, stamp duty.
    if (bollo != Currency()) {
        // The stamp reference quotes the deposit number and writes 0 as number. Its row, year and
        // movement type are left out, so they come out as blanks.
        const RiferimentoPartita r2{.riferimento = numero, .numero = 0, .filiale = partita};
        righe.push_back(
            riga(perRicevuta, ricevuta, cfg.FPDCBollo, {}, bollo, segno(bollo, "A", "D"), r2)
                .testo(10, cfg.FCCoinFatBollo)
                .periodo(data)
                .take());
    }
    // R3: receipt, deposit account.
    RiferimentoPartita r3 = nessuna;
    // Like the customer line, the deposit-account line quotes the deposit number, but row 000,
    // year 0000 and number 0 point to no open item.
    r3.riferimento = numero;
    righe.push_back(
        riga(perRicevuta, ricevuta, cfg.FPDCDeposito, {}, importo, segno(importo, "A", "D"), r3)
            .spazi(10)
            .periodo(data)
            .take());
    // C4: collection, customer.
    righe.push_back(
        riga(perIncasso, incasso, {}, codiceCliente, totale, segno(totale, "A", "D"), aperta)
            .spazi(10)
            .periodo(data)
            .take());
    // C5: collection, payment account.
    righe.push_back(
        riga(perIncasso, incasso, tipopagledrix, {}, totale, segno(totale, "D", "A"), nessuna)
            .spazi(10)
            .periodo(data)
            .take());
}

} // namespace ledrix
