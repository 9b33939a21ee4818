/*
 * Lists the configured practice databases and, before an extraction, asks the operator whether to
 * go on when the journal holds exports overlapping the period.
 */
#include "run/GiaEsportato.h"

#include "data/TDataModule1.h"
#include "journal/Sovrapposizioni.h"

namespace ledrix {

std::vector<DatabaseEsportato> databaseConfigurati(const TDataModule1& dm) {
    std::vector<DatabaseEsportato> out;
    for (std::size_t i = 0; i < dm.connessioni.listDB.size(); ++i)
        out.push_back({i < dm.connessioni.etichetteDB.size() ? dm.connessioni.etichetteDB[i]
                                                             : std::to_string(i + 1),
                       dm.connessioni.listDB[i]->databaseName()});
    return out;
}

bool ConfermaPeriodoNonEsportato(TDataModule1& dm, TDateTime dal, TDateTime al) {
    const std::filesystem::path giornale = percorsoGiornale(dm.configPath());
    const LetturaGiornale lettura = leggiGiornale(giornale);
    if (lettura.rigaInterrotta) {
        dm.operatore().showMessage(avvisoGiornaleInterrotto(giornale));
        sigillaGiornale(giornale);
    }
    const std::string domanda = domandaGiaEsportato(
        esportazioniSovrapposte(lettura.esportazioni, databaseConfigurati(dm), dal, al));
    // An empty question means no overlap, so the run goes on without asking.
    return domanda.empty() || dm.operatore().confirmAlreadyExported(domanda);
}

} // namespace ledrix
