#include "config/ControlloImpostazioni.h"

#include "config/TConfigurazione.h"
#include "platform/IniFile.h"
#include "platform/Utf8.h"

#include <string>

namespace ledrix {

namespace {

std::string testo(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

[[noreturn]] void rifiuta(const TConfigurazione& cfg, const std::string& problema,
                          const std::string& rimedio) {
    throw EImpostazioneNonValida("Impostazione non valida in " + testo(cfg.iniPath()) + ": " +
                                 problema + ". " + rimedio);
}

} // namespace

void ControllaImpostazioni(const TConfigurazione& cfg, bool periodoPredefinito) {
    if (!cfg.cartellaEsportazioneScelta() && Trim(cfg.CartellaSalvataggio()).empty())
        rifiuta(cfg,
                "[Generale] CartellaSalvataggio è vuota, quindi i file finirebbero nella "
                "cartella principale del disco",
                "Indicare la cartella di destinazione in \"Configura\" (\"Destinazione\") o "
                "in config.ini.");

    const std::string& suffisso = cfg.SuffissoSalvataggio();
    if (suffisso.find_first_of("/\\") != std::string::npos ||
        suffisso.find("..") != std::string::npos)
        rifiuta(cfg,
                "[Generale] SuffissoSalvataggio=\"" + suffisso +
                    "\" contiene / \\ oppure .., quindi i file finirebbero fuori dalla cartella "
                    "di esportazione",
                "Correggere la \"Società\" in \"Configura\" o SuffissoSalvataggio in "
                "config.ini: solo lettere e cifre, per esempio RA.");

    for (const auto& [etichetta, percorso] :
         IniFile::load(cfg.iniPath()).ReadSectionValues("File")) {
        if (Trim(percorso).empty())
            rifiuta(cfg,
                    "la riga \"" + etichetta + "\" di [File] non indica il percorso del database",
                    "Scrivere il percorso dopo \"" + etichetta +
                        "=\" oppure togliere la riga da config.ini.");
    }

    if (periodoPredefinito && (cfg.FPeriodoSalvataggio < 0 || cfg.FPeriodoSalvataggio > 6))
        rifiuta(cfg,
                "[Generale] PeriodoSalvataggio=" + std::to_string(cfg.FPeriodoSalvataggio) +
                    " non indica alcun periodo (valori da 0 a 6)",
                "Scegliere il \"Periodo Predefinito\" in \"Configura\", oppure indicare il "
                "periodo con --dal e --al.");
}

} // namespace ledrix
