#include "export/RigheRicavi.h"

#include "config/TConfigurazione.h"
#include "data/MemTable.h"
#include "export/Tracciato.h"
#include "export/ValoriCampo.h"

namespace ledrix {

void RigheRicavi(TMemTable& ricavi, const TConfigurazione& cfg, int progressivo, Righe& righe) {
    const TDateTime data = ricavi.FieldByName("Data").asDateTime();
    const Currency totale = ricavi.FieldByName("TotIncassi").asCurrency();
    richiediData("Data", data);
    richiediImporto("TotIncassi", totale);
    const int giorno = data.dayOfYear();

    auto riga = [&](std::string_view conto, std::string_view descrizione, std::string_view suffisso,
                    std::string_view coin) {
        const DocumentoMovimento documento{giorno, data, cfg.FFiliale, progressivo, descrizione};
        righe.push_back(rigaMovimento(cfg, documento, cfg.FTipoMovimentoRicavi, conto, {})
                            .importo(totale, suffisso)
                            .partita({.riferimento = 0, .esercizio = "0000"})
                            .testo(10, coin)
                            .periodo(data)
                            .take());
    };
    riga(cfg.FPDCFatture, "TOTALI", segno(totale, "D", "A"), {});
    riga(cfg.FPDCRicavi, "Studi medici odontoiatria", segno(totale, "A", "D"), cfg.FCCoinRicTot);
}

} // namespace ledrix
