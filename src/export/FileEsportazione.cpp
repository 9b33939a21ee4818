/*
 * Looks up export files in kDescrizioniFile by kind or by name, and builds the list and the paths
 * of the files a run writes.
 */
#include "export/FileEsportazione.h"

#include "config/TConfigurazione.h"

namespace ledrix {

const DescrizioneFile& descrizioneFile(const TipoFile tipo) {
    for (const DescrizioneFile& f : kDescrizioniFile)
        if (f.tipo == tipo)
            return f;
    return kDescrizioniFile[0]; // every kind is in the table
}

const char* nomeBreve(const TipoFile tipo) {
    return descrizioneFile(tipo).nomeBreve;
}

// An exact, case-sensitive match on the name after the prefix.
std::optional<TipoFile> tipoFileEsportazione(const std::string_view nome) {
    for (const DescrizioneFile& f : kDescrizioniFile)
        if (nome == f.nome)
            return f.tipo;
    return std::nullopt;
}

std::vector<DescrizioneFile> fileEsportazione(const TConfigurazione& cfg) {
    std::vector<DescrizioneFile> file;
    for (const DescrizioneFile& f : kDescrizioniFile)
        if (!f.soloConRicaviGiornalieri || !cfg.FRicavisuFatture)
            file.push_back(f);
    return file;
}

std::string percorsoFileEsportazione(const TConfigurazione& cfg, const char* nome) {
    // Plain concatenation, so the folder must end with its separator: folder "X/" and prefix "A_"
    // give "X/A_ODO_Clienti.txt".
    return cfg.CartellaEsportazione() + cfg.SuffissoSalvataggio() + nome;
}

} // namespace ledrix
