// The three operations of a run: extract the period, export what the tables hold, or both.
#include "data/TDataModule1.h"
#include "run/GiaEsportato.h"

namespace ledrix {

namespace {

// With no practice database configured the operator is told so, and there is nothing to do.
bool nessunDatabase(TDataModule1& dm) {
    if (!dm.connessioni.listDB.empty())
        return false;
    dm.operatore().showMessage("Nessun database pazienti impostato");
    return true;
}

} // namespace

bool TDataModule1::estrai(TDateTime dataDa, TDateTime DataAl) {
    if (nessunDatabase(*this))
        return true;
    // Before anything is read: the same days of a database may already be exported.
    if (!ConfermaPeriodoNonEsportato(*this, dataDa, DataAl))
        return false;
    // A failed extraction leaves no findings of an earlier one beside its partial rows.
    estratto.reset();
    estratto = estraiMovimenti(dataDa, DataAl);
    return true;
}

std::optional<EsportazioneScritta> TDataModule1::esporta() {
    if (nessunDatabase(*this))
        return std::nullopt;
    return runExport();
}

std::optional<EsportazioneScritta> TDataModule1::estraiEdEsporta(TDateTime dataDa,
                                                                 TDateTime DataAl) {
    // Without a practice database the one message of estrai says so.
    if (!estrai(dataDa, DataAl) || connessioni.listDB.empty())
        return std::nullopt;
    return runExport();
}

} // namespace ledrix
