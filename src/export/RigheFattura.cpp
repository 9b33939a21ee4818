#include "export/RigheFattura.h"

#include "config/TConfigurazione.h"
#include "data/MemTable.h"
#include "export/Tracciato.h"

namespace ledrix {

void RigheFattura(TMemTable& fatture, const TConfigurazione& cfg, Righe& righe) {
    const std::int64_t numero = fatture.FieldByName("numero").asInteger();
    const std::string esercizio = fatture.FieldByName("Esercizio").asString();
    const TDateTime data = fatture.FieldByName("data").asDateTime();
    const std::string descrizione = fatture.FieldByName("descrizione").asString();
    const std::string codcli = fatture.FieldByName("codcli").asString();
    const Currency totale = fatture.FieldByName("Totale").asCurrency();
    const Currency bollo = fatture.FieldByName("Bollo").asCurrency();
    const Currency importo = fatture.FieldByName("Importo").asCurrency();
    const bool ente = fatture.FieldByName("ente").asInteger() != 0;
    const bool conBollo = bollo != Currency();
    const std::string& fil = filiale(ente, cfg);

    // Fields 1 to 10 of the three movement kinds.
    auto movimento = [&](const std::string& tipo, const std::string& conto,
                         const std::string& codiceCliente) {
        RigaTracciato r;
        r.zeri(7, numero)
            .testo(3, cfg.FTipoRecordFattura)
            .testo(3, tipo)
            .testo(10, conto)
            .testo(10, codiceCliente)
            .data(data)
            .zeri(2, fil)
            .data(data)
            .zeri(7, numero)
            .testo(70, descrizione);
        return r;
    };

    // Customer movement: the debit of the invoice total and the open-item reference.
    {
        RigaTracciato r = movimento(tipoMovimento(totale, cfg), {}, cfg.FRecordAn + codcli);
        r.importo(totale, segno(totale, "D", "A"))
            .zeri(7, numero)
            .spazi(3)
            .testo(3, "001")
            .testo(4, esercizio)
            .zeri(7, numero)
            .testo(3, tipoMovimento(totale, cfg))
            .testo(2, filialePartita(data, ente, cfg));
        righe.push_back(r.take());
    }
    if (conBollo) {
        RigaTracciato r = movimento(tipoMovimento(importo, cfg), cfg.FPDCBollo, {});
        r.importo(bollo, segno(bollo, "A", "D"))
            .spazi(29)
            .testo(10, cfg.FCCoinFatBollo)
            .periodo(data);
        righe.push_back(r.take());
    }
    {
        const std::string& conto = cfg.FRicavisuFatture ? cfg.FPDCRicavi : cfg.FPDCFatture;
        RigaTracciato r = movimento(tipoMovimento(importo, cfg), conto, {});
        r.importo(importo, segno(importo, "A", "D"))
            .spazi(29)
            .testo(10, cfg.FRicavisuFatture ? cfg.FCCoinRicTot : std::string())
            .periodo(data);
        righe.push_back(r.take());
    }

    auto rigaIva = [&](const std::string& sigla, Currency imponibile) {
        const std::string_view s = segno(imponibile, "+", "-");
        RigaTracciato r;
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
