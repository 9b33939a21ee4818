#include "export/RigheRicavi.h"

#include "config/TConfigurazione.h"
#include "data/MemTable.h"
#include "export/Tracciato.h"

namespace ledrix {

void RigheRicavi(TMemTable& ricavi, const TConfigurazione& cfg, int progressivo, Righe& righe) {
    const TDateTime data = ricavi.FieldByName("Data").asDateTime();
    const Currency totale = ricavi.FieldByName("TotIncassi").asCurrency();
    const int giorno = data.dayOfYear();

    auto riga = [&](const std::string& conto, std::string_view descrizione,
                    std::string_view suffisso, const std::string& coin) {
        RigaTracciato r;
        r.zeri(7, giorno)
            .testo(3, cfg.FTipoRecordFattura)
            .testo(3, cfg.FTipoMovimentoRicavi)
            .testo(10, conto)
            .spazi(10)
            .data(data)
            .zeri(2, cfg.FFiliale)
            .data(data)
            .zeri(7, progressivo)
            .testo(70, descrizione)
            .importo(totale, suffisso)
            .testo(7, "0000000")
            .spazi(3)
            .spazi(3)
            .testo(4, "0000")
            .spazi(7)
            .spazi(3)
            .spazi(2)
            .testo(10, coin)
            .periodo(data);
        righe.push_back(r.take());
    };
    riga(cfg.FPDCFatture, "TOTALI", segno(totale, "D", "A"), {});
    riga(cfg.FPDCRicavi, "Studi medici odontoiatria", segno(totale, "A", "D"), cfg.FCCoinRicTot);
}

} // namespace ledrix
