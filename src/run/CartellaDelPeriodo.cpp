/*
 * Picks the folder that an export of a period goes into, so that exports of different periods made
 * on one day do not overwrite one another. cartellaDelPeriodo walks the day's folder and then its
 * numbered siblings. It uses the export files on disk and the journal's record for each folder to
 * find the first folder that holds no exports or already holds this period.
 * scegliCartellaDelPeriodo stores that result in the settings and warns the operator when it is
 * not the day's own folder.
 */
#include "run/CartellaDelPeriodo.h"

#include "config/TConfigurazione.h"
#include "data/TDataModule1.h"
#include "export/FileEsportazione.h"
#include "journal/Giornale.h"
#include "platform/Errors.h"
#include "platform/Paths.h"

#include <system_error>
#include <vector>

namespace ledrix {

namespace {

// Beyond this many sets in one day the last folder is taken as it is.
constexpr int kMassimoCartelle = 999;

bool conFileEsportati(const TConfigurazione& cfg, const std::string& cartella) {
    for (const DescrizioneFile& f : fileEsportazione(cfg)) {
        std::error_code ec;
        // A failure to query the file counts as absence, because exists given an error code then
        // returns false.
        if (std::filesystem::exists(pathFromUtf8(cartella + cfg.SuffissoSalvataggio() + f.nome),
                                    ec))
            return true;
    }
    return false;
}

bool stessoPeriodo(const Esportazione& e, TDateTime dal, TDateTime al) {
    // Only the calendar days are compared, and an export whose period the journal does not know
    // never matches.
    return e.periodoNoto && e.dal.datePart() == dal.datePart() && e.al.datePart() == al.datePart();
}

} // namespace

std::string cartellaDelPeriodo(const TConfigurazione& cfg, const std::filesystem::path& giornale,
                               TDateTime dal, TDateTime al) {
    if (cfg.cartellaEsportazioneScelta() || !cfg.CreaSottocartelle())
        return cfg.CartellaEsportazione();
    const std::string propria = cfg.cartellaPredefinita();
    std::vector<Esportazione> esportazioni;
    try {
        esportazioni = leggiGiornale(giornale).esportazioni;
    } catch (const EFileError&) {
        // Without the journal a folder with files is never taken as this period's.
    }
    const std::string sep = TConfigurazione::separatore();
    // Strips the closing separator so that a number can be appended: "…/131226/" gives the
    // candidates "…/131226-2/", "…/131226-3/" and so on.
    const std::string base = propria.substr(0, propria.size() - sep.size());
    std::string cartella = propria;
    for (int n = 2; n <= kMassimoCartelle; ++n) {
        if (!conFileEsportati(cfg, cartella))
            return cartella;
        const Esportazione* ultima = nullptr;
        // The last matching entry wins, so a folder used for several periods is judged by its
        // latest export in journal order.
        for (const Esportazione& e : esportazioni)
            if (e.cartella == cartella)
                ultima = &e;
        if (ultima && stessoPeriodo(*ultima, dal, al))
            return cartella;
        cartella = base + "-" + std::to_string(n) + sep;
    }
    throw EFileError("Le cartelle " + propria + " … " + cartella +
                     " contengono già le esportazioni di altri periodi: scegliere un'altra "
                     "cartella di esportazione.");
}

void scegliCartellaDelPeriodo(TDataModule1& dm, TDateTime dal, TDateTime al) {
    TConfigurazione& cfg = *dm.configurazione;
    const std::string cartella =
        cartellaDelPeriodo(cfg, percorsoGiornale(dm.configPath()), dal, al);
    if (cartella == cfg.CartellaEsportazione())
        return;
    const std::string giorno = cfg.cartellaPredefinita();
    cfg.setCartellaDelPeriodo(cartella);
    if (cartella != giorno)
        dm.operatore().warning("La cartella " + giorno +
                               " contiene già l'esportazione di un altro periodo: i file del "
                               "periodo dal " +
                               DateToStr(dal) + " al " + DateToStr(al) + " vanno in " + cartella +
                               ", e quelli già esportati restano dove sono.");
}

} // namespace ledrix
