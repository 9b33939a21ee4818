#include "export/RigheIncassi.h"

#include "config/TConfigurazione.h"
#include "data/MemTable.h"
#include "export/Tracciato.h"

namespace ledrix {

void RigheIncassi(TMemTable& pagamenti, const TConfigurazione& cfg, int& progressivo,
                  Righe& righe) {
    ++progressivo;
    const std::int64_t numero = pagamenti.FieldByName("numero").asInteger();
    const std::string esercizio = pagamenti.FieldByName("Esercizio").asString();
    const TDateTime data = pagamenti.FieldByName("data").asDateTime();
    const std::string descrizione = pagamenti.FieldByName("descrizione").asString();
    const std::string codcli = pagamenti.FieldByName("codcli").asString();
    const std::string tipopagledrix = pagamenti.FieldByName("TIPOPAGLEDRIX").asString();
    const Currency totale = pagamenti.FieldByName("Totale").asCurrency();
    const std::string coin = pagamenti.FieldByName("COIN").asString();
    const bool ente = pagamenti.FieldByName("ente").asInteger() != 0;
    const std::string& fil = filiale(ente, cfg);
    // A code beginning with a capital C names a customer account, not a ledger account.
    const bool codiceCliente = !tipopagledrix.empty() && tipopagledrix.front() == 'C';

    auto inizio = [&](const std::string& conto, const std::string& cliente) {
        RigaTracciato r;
        r.zeri(7, progressivo)
            .testo(3, cfg.FTipoRecordFattura)
            .testo(3, cfg.FTipoMovimentoIncassi)
            .testo(10, conto)
            .testo(10, cliente)
            .data(data)
            .zeri(2, fil)
            .data(data)
            .zeri(7, numero)
            .testo(70, descrizione);
        return r;
    };

    righe.push_back(inizio({}, cfg.FRecordAn + codcli)
                        .importo(totale, segno(totale, "A", "D"))
                        .spazi(7)
                        .spazi(3)
                        .spazi(3)
                        .testo(4, esercizio)
                        .zeri(7, numero)
                        .testo(3, tipoMovimento(totale, cfg))
                        .testo(2, filialePartita(data, ente, cfg))
                        .take());

    RigaTracciato conto = codiceCliente ? inizio({}, tipopagledrix) : inizio(tipopagledrix, {});
    conto.importo(totale, segno(totale, "D", "A")).spazi(29).testo(10, coin);
    if (!coin.empty())
        conto.periodo(data);
    righe.push_back(conto.take());
}

} // namespace ledrix
