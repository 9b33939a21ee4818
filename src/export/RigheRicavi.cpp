#include "export/RigheRicavi.h"

#include "config/TConfigurazione.h"
#include "export/Tracciato.h"
#include "export/ValoriCampo.h"
#include "tables/WorkingTables.h"

namespace ledrix {

void RigheRicavi(const CampiRicavi& ricavi, const TConfigurazione& cfg, int progressivo,
                 Righe& righe) {
    const TDateTime data = ricavi.Data.asDateTime();
    const Currency totale = ricavi.TotIncassi.asCurrency();
    // The letters follow the total as the amount field writes it, to the cent: a few tenths
    // of a cent below zero are written as zero, and take a zero day's letters.
    const Currency scritto = Currency::fromRaw(totale.raw() - totale.raw() % 100);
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
    riga(cfg.FPDCFatture, "TOTALI", segno(scritto, "D", "A"), {});
    riga(cfg.FPDCRicavi, "Studi medici odontoiatria", segno(scritto, "A", "D"), cfg.FCCoinRicTot);
}

} // namespace ledrix
