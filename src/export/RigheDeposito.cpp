#include "export/RigheDeposito.h"

#include "config/TConfigurazione.h"
#include "data/MemTable.h"
#include "export/Tracciato.h"

namespace ledrix {

void RigheDeposito(TMemTable& depositi, const TConfigurazione& cfg, int& progressivo,
                   Righe& righe) {
    ++progressivo;
    const std::int64_t numero = depositi.FieldByName("numero").asInteger();
    const std::string esercizio = depositi.FieldByName("Esercizio").asString();
    const TDateTime data = depositi.FieldByName("data").asDateTime();
    const std::string descrizione = depositi.FieldByName("descrizione").asString();
    const std::string paziente =
        depositi.FieldByName("Cognome").asString() + " " + depositi.FieldByName("nome").asString();
    const std::string codiceCliente = cfg.FRecordAn + depositi.FieldByName("codcli").asString();
    const std::string tipopagledrix = depositi.FieldByName("tipopagledrix").asString();
    const Currency totale = depositi.FieldByName("Totale").asCurrency();
    const Currency bollo = depositi.FieldByName("Bollo").asCurrency();
    const Currency importo = depositi.FieldByName("Importo").asCurrency();
    // Deposits make no distinction by paying body.
    const std::string partita = filialePartita(data, false, cfg);
    const std::string& tipo = tipoMovimento(totale, cfg);

    // Fields 1 to 10 of every line.
    auto inizio = [&](const std::string& tipoMov, const std::string& conto,
                      const std::string& cliente, const std::string& descr) {
        RigaTracciato r;
        r.zeri(7, progressivo)
            .testo(3, cfg.FTipoRecordFattura)
            .testo(3, tipoMov)
            .testo(10, conto)
            .testo(10, cliente)
            .data(data)
            .zeri(2, cfg.FFiliale)
            .data(data)
            .zeri(7, numero)
            .testo(70, descr);
        return r;
    };
    const std::string& ricevuta = cfg.FTipoMovimentoRicevutaDeposito;
    const std::string& incasso = cfg.FTipoMovimentoIncassoDeposito;

    // R1: receipt, customer.
    righe.push_back(inizio(ricevuta, {}, codiceCliente, paziente)
                        .importo(totale, segno(totale, "D", "A"))
                        .zeri(7, numero)
                        .spazi(3)
                        .testo(3, "001")
                        .testo(4, esercizio)
                        .zeri(7, numero)
                        .testo(3, tipo)
                        .testo(2, partita)
                        .spazi(10)
                        .periodo(data)
                        .take());
    // R2: receipt, stamp duty.
    if (bollo != Currency()) {
        righe.push_back(inizio(ricevuta, cfg.FPDCBollo, {}, paziente)
                            .importo(bollo, segno(bollo, "A", "D"))
                            .zeri(7, numero)
                            .spazi(3)
                            .spazi(3)
                            .spazi(4)
                            .testo(7, "0000000")
                            .spazi(3)
                            .testo(2, partita)
                            .testo(10, cfg.FCCoinFatBollo)
                            .periodo(data)
                            .take());
    }
    // R3: receipt, deposit account.
    righe.push_back(inizio(ricevuta, cfg.FPDCDeposito, {}, paziente)
                        .importo(importo, segno(importo, "A", "D"))
                        .zeri(7, numero)
                        .spazi(3)
                        .testo(3, "000")
                        .testo(4, "0000")
                        .testo(7, "0000000")
                        .spazi(3)
                        .testo(2, partita)
                        .spazi(10)
                        .periodo(data)
                        .take());
    // C4: collection, customer.
    righe.push_back(inizio(incasso, {}, codiceCliente, descrizione)
                        .importo(totale, segno(totale, "A", "D"))
                        .spazi(7)
                        .spazi(3)
                        .testo(3, "001")
                        .testo(4, esercizio)
                        .zeri(7, numero)
                        .testo(3, tipo)
                        .testo(2, partita)
                        .spazi(10)
                        .periodo(data)
                        .take());
    // C5: collection, payment account.
    righe.push_back(inizio(incasso, tipopagledrix, {}, descrizione)
                        .importo(totale, segno(totale, "D", "A"))
                        .spazi(7)
                        .spazi(3)
                        .testo(3, "000")
                        .testo(4, "0000")
                        .testo(7, "0000000")
                        .spazi(3)
                        .testo(2, partita)
                        .spazi(10)
                        .periodo(data)
                        .take());
}

} // namespace ledrix
