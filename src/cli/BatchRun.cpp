#include "cli/BatchRun.h"

#include "cli/BatchOperator.h"
#include "cli/TracciaEsecuzione.h"
#include "config/ControlloImpostazioni.h"
#include "config/PeriodPreset.h"
#include "data/TDataModule1.h"
#include "export/EsportaExcel.h"
#include "export/FileEsportazione.h"
#include "firebird/Sorveglianza.h"
#include "platform/Errors.h"
#include "platform/Interruzione.h"
#include "platform/Paths.h"
#include "run/CartellaDelPeriodo.h"
#include "run/CartellaInUso.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <system_error>

namespace ledrix::cli {

namespace fs = std::filesystem;

namespace {

fs::path percorsoDa(const std::string& utf8) {
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string testoPercorso(const fs::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

void stampaFile(std::ostream& out, const fs::path& p, std::int64_t righe) {
    out << testoPercorso(p) << ": " << righe << (righe == 1 ? " riga" : " righe") << '\n';
}

// The export files in the order the export run writes them.
std::vector<fs::path> percorsiEsportazione(const TConfigurazione& cfg) {
    std::vector<fs::path> files;
    for (const DescrizioneFile& f : fileEsportazione(cfg))
        files.push_back(percorsoDa(percorsoFileEsportazione(cfg, f.nome)));
    return files;
}

// The period of the first line while config.ini is not read: the dates given, if both are.
std::string periodoDalleOpzioni(const BatchOptions& options) {
    if (options.dal && options.al)
        return "dal " + DateToStr(*options.dal) + " al " + DateToStr(*options.al);
    return "non stabilito (config.ini non letto)";
}

int esegui(const BatchOptions& options, const fs::path& config, std::ostream& out,
           std::ostream& err, TDateTime oggi, TracciaEsecuzione& traccia) {
    std::error_code ec;
    if (options.config && fs::is_directory(config, ec)) {
        traccia.inizio(periodoDalleOpzioni(options));
        err << "--config indica una cartella, non un file: " << testoPercorso(config)
            << ". Indicare il file di configurazione, per esempio "
            << testoPercorso(config / "config.ini") << '\n';
        return kUscitaErrore;
    }
    if (options.config && !fs::is_regular_file(config, ec)) {
        traccia.inizio(periodoDalleOpzioni(options));
        err << "File di configurazione non trovato: " << testoPercorso(config) << '\n';
        return kUscitaErrore;
    }

    BatchOperator op(options, err);
    TDataModule1 dm(config, op);
    if (options.cartella)
        dm.configurazione->setCartellaEsportazione(*options.cartella);
    try {
        ControllaImpostazioni(*dm.configurazione, !options.dal || !options.al);
    } catch (const EImpostazioneNonValida& e) {
        traccia.inizio(periodoDalleOpzioni(options));
        err << e.what() << '\n';
        return kUscitaOpzioni;
    }
    const DateRange preset = PeriodoPredefinito(dm.configurazione->FPeriodoSalvataggio, oggi);
    const TDateTime dal = options.dal.value_or(preset.dal);
    const TDateTime al = options.al.value_or(preset.al);
    traccia.inizio("dal " + DateToStr(dal) + " al " + DateToStr(al));

    for (const std::string& avviso : AvvisiImpostazioni(*dm.configurazione))
        err << "Attenzione: " << avviso << '\n';
    if (options.attesa)
        impostaAttesaMassima(*options.attesa);
    if (options.documentiSingoli) {
        dm.letturaDocumenti = LetturaDocumenti::PerDocumento;
        if (!options.silenzioso)
            err << "Fatture e pagamenti collegati letti uno per uno (--documenti singoli): "
                   "l'esportazione richiede più tempo\n";
    }
    // A scheduled job that exported nothing must not look successful.
    if (dm.connessioni.listDB.empty()) {
        err << "Nessun database pazienti impostato\n";
        return kUscitaErrore;
    }
    if (dal > al) {
        err << "Periodo non valido: dal " << DateToStr(dal) << " al " << DateToStr(al) << '\n'
            << usageText();
        return kUscitaOpzioni;
    }

    // The folder is this run's from the start: a second run into it stops at once. The day's
    // folder that holds another period's set is left to it.
    scegliCartellaDelPeriodo(dm, dal, al);
    const CartellaInUso cartella(dm.configurazione->CartellaEsportazione());
    op.setCartellaListe(cartella.percorso());
    if (const std::string avviso = avvisoSerieCompletata(cartella.serieCompletata(),
                                                         dm.configurazione->CartellaEsportazione());
        !avviso.empty())
        err << "Attenzione: " << avviso << '\n';

    if (!dm.estrai(dal, al) && op.fermatoGiaEsportato())
        return kUscitaGiaEsportato;
    // Empty files over the previous export would pass for a night without movements.
    if (op.databaseSaltati() == static_cast<int>(dm.connessioni.listDB.size())) {
        err << "Nessun database esportato: ogni archivio è stato saltato "
               "(--pagamenti-non-associati salta). I file della cartella restano quelli "
               "dell'esportazione precedente; per esportare ugualmente usare "
               "--pagamenti-non-associati continua.\n";
        return kUscitaErrore;
    }
    const std::optional<EsportazioneScritta> scritta = dm.esporta();

    // Lines and bytes as the export run counted them while it made the files, the summary
    // last: nothing is read back.
    const std::vector<fs::path> files = percorsiEsportazione(*dm.configurazione);
    for (const fs::path& f : files)
        if (!scritta || scritta->file.size() != files.size() + 1 || !fs::is_regular_file(f, ec))
            throw EFileError("File non scritto: " + testoPercorso(f));
    const std::vector<EsportazioneScritta::File>& scritti = scritta->file;
    op.scriviListe();
    if (options.excel) {
        // After the export and apart from it: workbooks that cannot be written leave the
        // exported files as they are.
        std::string cartella = utf8FromPath(*options.excel);
        if (!cartella.ends_with(TConfigurazione::separatore()))
            cartella += TConfigurazione::separatore();
        try {
            EsportaExcel(dm, cartella);
        } catch (const EFileError& e) {
            throw EFileError("I file sono stati esportati in " +
                             dm.configurazione->CartellaEsportazione() +
                             ", ma i file Excel non sono stati scritti: " + e.what());
        }
    }
    if (std::all_of(scritti.begin(), scritti.end() - 1,
                    [](const EsportazioneScritta::File& f) { return f.byte == 0; }))
        err << "Nessun movimento nel periodo: i file di esportazione sono vuoti\n";
    if (options.silenzioso)
        return 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        stampaFile(out, files[i], scritti[i].righe);
    stampaFile(out, percorsoDa(dm.configurazione->CartellaEsportazione() + scritti.back().nome),
               scritti.back().righe);
    for (const auto& [f, righe] : op.fileListe())
        stampaFile(out, f, righe);
    out << '\n' << scritta->testoRiepilogo;
    return 0;
}

// The run with every failure turned into its exit code and its message, after the first line.
int eseguiConEsito(const BatchOptions& options, const fs::path& config, std::ostream& out,
                   std::ostream& err, TDateTime oggi, TracciaEsecuzione& traccia) {
    const auto errore = [&](const std::string& testo, int codice) {
        traccia.inizio(periodoDalleOpzioni(options));
        err << testo << '\n';
        return codice;
    };
    try {
        return esegui(options, config, out, err, oggi, traccia);
    } catch (const EInterruzione& e) {
        return errore(std::string(e.what()) + " (" + motivoInterruzione() +
                          "): nessun file di esportazione è stato sostituito, la cartella tiene "
                          "quelli dell'esportazione precedente. Ripetere l'esportazione.",
                      kUscitaInterrotta);
    } catch (const EDatiDaCorreggere& e) {
        return errore(e.what(), kUscitaDatiDaCorreggere);
    } catch (const EImpostazioneNonValida& e) {
        // Found once the databases answered (one database under two names in [File]).
        return errore(e.what(), kUscitaOpzioni);
    } catch (const std::exception& e) {
        return errore(e.what(), kUscitaErrore);
    }
}

} // namespace

int eseguiBatch(const BatchOptions& options, std::ostream& out, std::ostream& err, TDateTime oggi) {
    // From here on a signal (a closed console on Windows) stops the run at its next step,
    // and the unwinding removes what it had made.
    const GestioneInterruzione interruzione;
    const fs::path config = options.config ? *options.config : TConfigurazione::defaultIniPath();
    TracciaEsecuzione traccia(config, err, options.silenzioso);
    const int codice = eseguiConEsito(options, config, out, err, oggi, traccia);
    traccia.fine(codice);
    return codice;
}

} // namespace ledrix::cli
