#include "export/FileEsportazione.h"

#include "config/TConfigurazione.h"

namespace ledrix {

std::vector<const char*> fileEsportazione(const TConfigurazione& cfg) {
    std::vector<const char*> nomi{kFileClienti, kFileFatture, kFileDeposito, kFileIncassi};
    if (!cfg.FRicavisuFatture)
        nomi.push_back(kFileRicavi);
    return nomi;
}

std::string percorsoFileEsportazione(const TConfigurazione& cfg, const char* nome) {
    return cfg.CartellaEsportazione() + cfg.SuffissoSalvataggio() + nome;
}

} // namespace ledrix
