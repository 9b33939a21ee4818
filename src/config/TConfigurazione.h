#pragma once

#include "config/NameValueList.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace ledrix {

class IniFile;

// Every setting of the program, backed by config.ini. Loaded once at construction; saved
// only by salvaconfig(). The export folder is derived from the save folder, the subfolder
// flag and the date of its last recompute, and always ends with the native separator
// (or is empty).
class TConfigurazione {
public:
    // Loads `iniPath` (a missing or unreadable file gives the defaults).
    explicit TConfigurazione(std::filesystem::path iniPath);
    // Loads config.ini from the folder of the running executable.
    TConfigurazione();
    ~TConfigurazione();
    TConfigurazione(const TConfigurazione&) = delete;
    TConfigurazione& operator=(const TConfigurazione&) = delete;

    // config.ini beside the running executable; when it is not there and the program's
    // folder may not be written, "Ledrix Export\config.ini" in the user's documents folder.
    static std::filesystem::path defaultIniPath();
    // The same choice for the given folders.
    static std::filesystem::path iniPathFor(const std::filesystem::path& programFolder,
                                            const std::filesystem::path& documents);
    // "C:\Esportazione Ledrix" on Windows, "$HOME/Esportazione Ledrix" elsewhere.
    static std::string defaultCartellaSalvataggio();
    // The native path separator: "\" on Windows, "/" elsewhere.
    static const char* separatore();

    const std::filesystem::path& iniPath() const { return iniPath_; }

    // Writes every setting and the three lists to config.ini, replacing the file atomically;
    // when that gives the file's own text, the file is not touched. Throws EFileError
    // "Impossibile scrivere in <full path>: …"; the file is then as before.
    void salvaconfig();
    // Writes the settings changed in memory since they were loaded or last saved, and only
    // those, into config.ini as it is at this moment: keys that someone else changed in the
    // file meanwhile keep their new values. With nothing changed the file is not touched (a
    // protected config.ini stays as it is). Throws as salvaconfig().
    void salvaconfigSeCambiata();

    // What loading found that a run must not take as it is: the text of a PeriodoSalvataggio
    // that is not an integer (loaded as 0), and whether CartellaSalvataggio was longer than a
    // value of config.ini may be (loaded cut).
    const std::optional<std::string>& periodoNonNumerico() const { return periodoNonNumerico_; }
    bool cartellaSalvataggioTroncata() const { return cartellaTroncata_; }

    // --- properties ---
    const std::string& CartellaSalvataggio() const { return FCartellaSalvataggio; }
    // A different value is stored and the export folder recomputed; an equal one does nothing.
    void setCartellaSalvataggio(const std::string& value);
    bool CreaSottocartelle() const { return FCreaSottocartelle; }
    void setCreaSottocartelle(bool value);
    const std::string& SuffissoSalvataggio() const { return FSuffissoSalvataggio; }
    void setSuffissoSalvataggio(const std::string& value) { FSuffissoSalvataggio = value; }
    const std::string& CartellaEsportazione() const { return FCartellaEsportazione; }
    // As picking a folder does: a different value becomes the export folder followed by the
    // separator (even when it already ends with one); an equal one does nothing.
    void setCartellaEsportazione(const std::string& value);
    // True while the export folder is one picked for this run rather than the one derived
    // from the save folder.
    bool cartellaEsportazioneScelta() const { return cartellaScelta_; }
    // The export folder that the save folder gives (a relative one taken from config.ini's
    // folder), with today's subfolder when subfolders are made; closing separator.
    std::string cartellaPredefinita() const;
    // The folder of one export's set, when the day's subfolder holds another period's
    // (closing separator): the export folder until the settings change, not a folder picked
    // by the operator.
    void setCartellaDelPeriodo(const std::string& cartella);

    // --- public fields, read and written directly ---
    bool FRicavisuFatture = false;
    std::string FRecordAn, FMastro, FPDCRicavi, FPDCFatture, FPDCBollo, FPDCDeposito,
        FPDCIncassoDeposito, FTipoRecordFattura, FTipoRecordIVA, FTipoMovimentoFattura,
        FTipoMovimentoNotaDiCredito, FTipoMovimentoIncassi, FTipoMovimentoRicavi,
        FTipoMovimentoIncassoDeposito, FTipoMovimentoRicevutaDeposito,
        FTipoMovimentoRestituzioneDeposito, FFiliale, FFilialeEnte, FFilialePartita,
        FFilialePartitaEnte;
    TDateTime FDataAttivazione;
    std::string FCCoin, FCCoinDep, FCCoinRicTot, FCCoinRicDet, FCCoinFat, FCCoinFatBollo,
        FCCoinFatErario, FCCoinPA;
    TNameValueList PagamentoCantorel;
    TNameValueList AssociazionePagamenti;
    TNameValueList AssociazioneEnti;
    std::string FCFStandard, FRecordconti, FSocietaConti, FSocietaAnagr, FSocietaFatt, FPianoConti,
        FPreCod, FClasseConto, FPadre, FCCoge, FCCosto, FModPag, FCondPag, FSocietaDep, FSocietaPag,
        FPianoContiDep, FPianoContiPag, FPianoContiFatt, FProtocolloNCred, FProtocolloFatt,
        FProtocolloPag, FCodProcFatt, FCodProcDep, FCodProcPag, FCodProcRic, FSiglaIva,
        FSiglaIvaBollo, FProtocolloDeposito, FProtocolloRestDeposito, FCCogeDep, FCCostoDep,
        FSocietaPA, FPianoContiPA, FProtocolloPA, FCodProcPA, FCCogePA, FCCostoPA, FCCogeFat,
        FCCostoFat, FCCogeFatBollo, FCCostoFatBollo, FCCogeFatErario, FCCostoFatErario,
        FCCostoRicTot, FCCogeRicDet, FCCostoRicDet, FCRicaviTerzi, FCCogeRicTot, FSocietaRic,
        FPianoContiRic, FProtocolloRic;
    std::int32_t FPeriodoSalvataggio = 0;

private:
    // Every stored setting as it is written: section, key and text of each, and the lines of
    // each list.
    struct Scritte;

    void leggiconfig();
    Scritte scritte() const;
    // Every setting and the three lists, written into `ini` as salvaconfig writes them.
    void scriviImpostazioni(IniFile& ini) const;
    void ricalcolaCartellaEsportazione();

    std::filesystem::path iniPath_;
    std::string FCartellaSalvataggio;
    std::string FCartellaEsportazione;
    bool FCreaSottocartelle = false;
    std::string FSuffissoSalvataggio;
    bool cartellaScelta_ = false;
    std::optional<std::string> periodoNonNumerico_;
    bool cartellaTroncata_ = false;
    // The settings as the file held them when they were loaded or last saved.
    std::unique_ptr<Scritte> salvate_;
};

} // namespace ledrix
