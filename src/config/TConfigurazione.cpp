/*
 * Loads and saves the program's settings in an INI file, driven by a table of member pointers that
 * gives each text setting its section, key and default, plus two non-text settings of [Ledrix],
 * the [Generale] settings and three list sections. Loading fills every member from the file;
 * saving first turns all settings into a Scritte snapshot of section, key and text in a fixed
 * order. salvaconfig writes all of them, while salvaconfigSeCambiata compares the snapshot with
 * the one taken at load or last save and writes only the entries that differ. Either one replaces
 * the file only when its bytes change. The export folder is recomputed whenever the save folder or
 * the subfolder flag changes, which replaces any folder picked or set for a period.
 */
#include "config/TConfigurazione.h"

#include "platform/Convert.h"
#include "platform/DateCodes.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace ledrix {

namespace {

using Text = std::string TConfigurazione::*;

// One row of kTexts; loading and saving both reach the member through this->*field, so adding a
// row is all a new text setting needs.
struct TextSetting {
    const char* section;
    const char* key;
    Text field;
    const char* def;
};

// The text settings in the order in which they are saved, [Ledrix] to [Ricavi]. The two
// non-text settings of [Ledrix] go after the entry named in kBoolAfter / kDateAfter.
constexpr TextSetting kTexts[] = {
    {"Ledrix", "RecordAn", &TConfigurazione::FRecordAn, "RA"},
    {"Ledrix", "Mastro", &TConfigurazione::FMastro, "11290"},
    {"Ledrix", "FPDCRicavi", &TConfigurazione::FPDCRicavi, "0100201007"},
    {"Ledrix", "PDCFatture", &TConfigurazione::FPDCFatture, "0100201007"},
    {"Ledrix", "PDCBollo", &TConfigurazione::FPDCBollo, "0500502003"},
    {"Ledrix", "PDCDeposito", &TConfigurazione::FPDCDeposito, "0400601004"},
    {"Ledrix", "PDCIncassoDeposito", &TConfigurazione::FPDCIncassoDeposito, "0100201017"},
    // RicavisuFatture
    {"Ledrix", "Filiale", &TConfigurazione::FFiliale, "01"},
    {"Ledrix", "FilialeEnte", &TConfigurazione::FFilialeEnte, "52"},
    {"Ledrix", "FilialePartita", &TConfigurazione::FFilialePartita, ""},
    {"Ledrix", "FilialePartitaEnte", &TConfigurazione::FFilialePartitaEnte, "52"},
    // Data Attivazione
    {"Ledrix", "TipoRecordFattura", &TConfigurazione::FTipoRecordFattura, "COG"},
    {"Ledrix", "TipoRecordIVA", &TConfigurazione::FTipoRecordIVA, "IVA"},
    {"Ledrix", "TipoMovimentoFattura", &TConfigurazione::FTipoMovimentoFattura, "FT"},
    {"Ledrix", "TipoMovimentoIncassi", &TConfigurazione::FTipoMovimentoIncassi, "INC"},
    {"Ledrix", "TipoMovimentoNotaDiCredito", &TConfigurazione::FTipoMovimentoNotaDiCredito, "NC"},
    {"Ledrix", "TipoMovimentoRicavi", &TConfigurazione::FTipoMovimentoRicavi, "RIC"},
    {"Ledrix", "TipoMovimentoIncassoDeposito", &TConfigurazione::FTipoMovimentoIncassoDeposito,
     "INC"},
    {"Ledrix", "TipoMovimentoRicevutaDeposito", &TConfigurazione::FTipoMovimentoRicevutaDeposito,
     "INC"},
    {"Ledrix", "TipoMovimentoRestituzioneDeposito",
     &TConfigurazione::FTipoMovimentoRestituzioneDeposito, "INC"},
    {"Ledrix", "CCoin", &TConfigurazione::FCCoin, "CA112905"},
    {"Ledrix", "CCoinPA", &TConfigurazione::FCCoinPA, "CA299002"},
    {"Ledrix", "CCoinFat", &TConfigurazione::FCCoinFat, "CA112004"},
    {"Ledrix", "CCoinFatBollo", &TConfigurazione::FCCoinFatBollo, "CA596"},
    {"Ledrix", "CCoinFatErario", &TConfigurazione::FCCoinFatErario, "CA112004"},
    {"Ledrix", "CCoinDep", &TConfigurazione::FCCoinDep, "CA217010"},
    {"Ledrix", "CCoinRicTot", &TConfigurazione::FCCoinRicTot, "CA112004"},
    {"Ledrix", "CCoinRicDet", &TConfigurazione::FCCoinRicDet, "CG400"},
    {"Anagrafica", "SocietaAnagr", &TConfigurazione::FSocietaAnagr, "R0"},
    {"Anagrafica", "PreCod", &TConfigurazione::FPreCod, "OP"},
    {"Anagrafica", "CFStandard", &TConfigurazione::FCFStandard, "PLCTRN90A01F205A"},
    {"Conti", "Recordconti", &TConfigurazione::FRecordconti, "RC"},
    {"Conti", "SocietaConti", &TConfigurazione::FSocietaConti, "R0"},
    {"Conti", "PianoConti", &TConfigurazione::FPianoConti, "CF"},
    {"Conti", "ClasseConto", &TConfigurazione::FClasseConto, "CLI"},
    {"Conti", "Padre", &TConfigurazione::FPadre, "112905"},
    {"Conti", "CCoge", &TConfigurazione::FCCoge, "CG112905"},
    {"Conti", "CCosto", &TConfigurazione::FCCosto, "CCP999"},
    {"Conti", "ModPag", &TConfigurazione::FModPag, "RMD"},
    {"Conti", "CondPag", &TConfigurazione::FCondPag, "001"},
    {"Partite Aperte", "SocietaPA", &TConfigurazione::FSocietaPA, "RC"},
    {"Partite Aperte", "PianoContiPA", &TConfigurazione::FPianoContiPA, "CG"},
    {"Partite Aperte", "ProtocolloPA", &TConfigurazione::FProtocolloPA, "AP"},
    {"Partite Aperte", "CodProcPA", &TConfigurazione::FCodProcPA, "ODON"},
    {"Partite Aperte", "CCogePA", &TConfigurazione::FCCogePA, "CG299002"},
    {"Partite Aperte", "CCostoPA", &TConfigurazione::FCCostoPA, "CCP999"},
    {"Fatture", "SocietaFatt", &TConfigurazione::FSocietaFatt, "RC"},
    {"Fatture", "PianoContiFatt", &TConfigurazione::FPianoContiFatt, "CG"},
    {"Fatture", "ProtocolloFatt", &TConfigurazione::FProtocolloFatt, "FO"},
    {"Fatture", "ProtocolloNCred", &TConfigurazione::FProtocolloNCred, "FV"},
    {"Fatture", "CodProcFatt", &TConfigurazione::FCodProcFatt, "ODON"},
    {"Fatture", "SiglaIva", &TConfigurazione::FSiglaIva, "IES10"},
    {"Fatture", "SiglaIvaBollo", &TConfigurazione::FSiglaIvaBollo, "IFC"},
    {"Fatture", "CCogeFat", &TConfigurazione::FCCogeFat, "CG112004"},
    {"Fatture", "CCostoFat", &TConfigurazione::FCCostoFat, "CCP999"},
    {"Fatture", "CCogeFatBollo", &TConfigurazione::FCCogeFatBollo, "CG596"},
    {"Fatture", "CCostoFatBollo", &TConfigurazione::FCCostoFatBollo, "CC550"},
    {"Fatture", "CCogeFatErario", &TConfigurazione::FCCogeFatErario, "CG112004"},
    {"Fatture", "CCostoFatErario", &TConfigurazione::FCCostoFatErario, "CCP999"},
    {"Depositi", "SocietaDep", &TConfigurazione::FSocietaDep, "RC"},
    {"Depositi", "PianoContiDep", &TConfigurazione::FPianoContiDep, "CG"},
    {"Depositi", "ProtocolloDeposito", &TConfigurazione::FProtocolloDeposito, "RD"},
    {"Depositi", "ProtocolloRestDeposito", &TConfigurazione::FProtocolloRestDeposito, "RE"},
    {"Depositi", "CodProcDep", &TConfigurazione::FCodProcDep, "MEDI"},
    {"Depositi", "CCogeDep", &TConfigurazione::FCCogeDep, "CG217010"},
    {"Depositi", "CCostoDep", &TConfigurazione::FCCostoDep, "CCP999"},
    {"Pagamenti", "SocietaPag", &TConfigurazione::FSocietaPag, "RC"},
    {"Pagamenti", "PianoContiPag", &TConfigurazione::FPianoContiPag, "CG"},
    {"Pagamenti", "ProtocolloPag", &TConfigurazione::FProtocolloPag, "RO"},
    {"Pagamenti", "CodProcPag", &TConfigurazione::FCodProcPag, "ODON"},
    {"Ricavi", "CodProcRic", &TConfigurazione::FCodProcRic, "ODRI"},
    {"Ricavi", "CCogeRicTot", &TConfigurazione::FCCogeRicTot, "CG112004"},
    {"Ricavi", "CCostoRicTot", &TConfigurazione::FCCostoRicTot, "CCP999"},
    {"Ricavi", "CCogeRicDet", &TConfigurazione::FCCogeRicDet, "CG400"},
    {"Ricavi", "CCostoRicDet", &TConfigurazione::FCCostoRicDet, "CCCD1S120"},
    {"Ricavi", "CRicaviTerzi", &TConfigurazione::FCRicaviTerzi, "RUGR900"},
    {"Ricavi", "SocietaRic", &TConfigurazione::FSocietaRic, "RC"},
    {"Ricavi", "PianoContiRic", &TConfigurazione::FPianoContiRic, "CG"},
    {"Ricavi", "ProtocolloRic", &TConfigurazione::FProtocolloRic, "RO"},
};

// Each must equal a key of kTexts exactly, or scritte() never adds the matching setting and it is
// never saved.
constexpr const char* kBoolAfter = "PDCIncassoDeposito";
constexpr const char* kDateAfter = "FilialePartitaEnte";
constexpr const char* kLedrix = "Ledrix";
constexpr const char* kRicavisuFatture = "RicavisuFatture";
constexpr const char* kDataAttivazione = "Data Attivazione";
// 30 December 1899, 00:03:05: no movement of a real period falls before it.
constexpr double kDataAttivazioneDefault = 0.002142033283901796;

constexpr const char* kGenerale = "Generale";

// A list held as a whole section of its own, every line a key, rather than as one key.
struct ListSection {
    const char* section;
    TNameValueList TConfigurazione::*list;
};
constexpr ListSection kLists[] = {
    {"Pagamenti Cantorel", &TConfigurazione::PagamentoCantorel},
    {"Associazione Pagamenti", &TConfigurazione::AssociazionePagamenti},
    {"Associazione Enti", &TConfigurazione::AssociazioneEnti},
};

using Righe = std::vector<std::pair<std::string, std::string>>;

// A list as its section holds it: the lines with a name, in order.
Righe righeLista(const TNameValueList& list) {
    Righe righe;
    for (std::size_t i = 0; i < list.Count(); ++i) {
        // A line without "=" carries neither name nor value: nothing to keep.
        if (list.hasSeparator(i))
            righe.emplace_back(list.Name(i), list.Value(i));
    }
    return righe;
}

// Writes a list's section, unless it already holds these lines, once: then it stays as it
// stands (with its place in the file and its comments).
void scriviLista(IniFile& ini, const char* section, const Righe& righe) {
    // A scratch file holding only the new lines gives the same read-back form as the real file, so
    // what is compared is what a reader gets, not how the lines are spelled.
    IniFile scritta;
    scritta.ReplaceSection(section, righe);
    if (ini.ReadSectionValues(section) == scritta.ReadSectionValues(section) &&
        ini.SectionCount(section) == scritta.SectionCount(section))
        return;
    ini.ReplaceSection(section, righe);
}

} // namespace

// salvaconfigSeCambiata pairs entries by position, which holds because scritte() always builds
// valori and liste in the same order with the same count.
struct TConfigurazione::Scritte {
    // Section, key and text of every setting that is not a list, in the order of saving.
    std::vector<std::tuple<const char*, const char*, std::string>> valori;
    // The lines of the three lists, in the order of kLists.
    std::vector<Righe> liste;
    bool operator==(const Scritte&) const = default;
};

// The snapshot is taken from what was just loaded, defaults included, so a setting missing from
// the file is not written later unless it is changed in memory.
TConfigurazione::TConfigurazione(std::filesystem::path iniPath) : iniPath_(std::move(iniPath)) {
    leggiconfig();
    salvate_ = std::make_unique<Scritte>(scritte());
}

TConfigurazione::TConfigurazione() : TConfigurazione(defaultIniPath()) {}

TConfigurazione::~TConfigurazione() = default;

std::filesystem::path TConfigurazione::defaultIniPath() {
    return iniPathFor(executableFolder(), documentsFolder());
}

std::filesystem::path TConfigurazione::iniPathFor(const std::filesystem::path& programFolder,
                                                  const std::filesystem::path& documents) {
    const std::filesystem::path beside = programFolder / "config.ini";
    std::error_code ec;
    // The file beside the program wins when it already exists, when no documents folder is known,
    // or when the program's folder can be written.
    if (std::filesystem::exists(beside, ec) || documents.empty() || isWritableFolder(programFolder))
        return beside;
    // Installed where the operator may not write (Program Files): the settings go where he
    // can find them, in a folder made now so that the first save has somewhere to go.
    const std::filesystem::path folder = documents / "Ledrix Export";
    // A failure lands in ec and is not reported here; it shows when the first save cannot write
    // the file.
    std::filesystem::create_directories(folder, ec);
    return folder / "config.ini";
}

std::string TConfigurazione::defaultCartellaSalvataggio() {
    return defaultExportFolder();
}

const char* TConfigurazione::separatore() {
    return nativeSeparator();
}

void TConfigurazione::leggiconfig() {
    const IniFile ini = IniFile::load(iniPath_);

    for (const TextSetting& s : kTexts)
        this->*s.field = ini.ReadString(s.section, s.key, s.def);
    FRicavisuFatture = ini.ReadBool(kLedrix, kRicavisuFatture, false);
    FDataAttivazione = ini.ReadDate(kLedrix, kDataAttivazione, TDateTime(kDataAttivazioneDefault));

    // Save folder first, subfolder flag last: the flag, when true, recomputes the export
    // folder with the dated subfolder.
    setCartellaSalvataggio(
        ini.ReadString(kGenerale, "CartellaSalvataggio", defaultCartellaSalvataggio()));
    cartellaTroncata_ = ini.ValueCut(kGenerale, "CartellaSalvataggio");
    setSuffissoSalvataggio(ini.ReadString(kGenerale, "SuffissoSalvataggio", "RA"));
    FPeriodoSalvataggio = ini.ReadInteger(kGenerale, "PeriodoSalvataggio", 0);
    periodoNonNumerico_.reset();
    // The text is kept only when the key is present and does not parse; a missing key leaves
    // periodoNonNumerico_ empty.
    if (std::int32_t letto = 0;
        ini.ValueExists(kGenerale, "PeriodoSalvataggio") &&
        !TryParseIniInteger(ini.ReadString(kGenerale, "PeriodoSalvataggio", ""), letto))
        periodoNonNumerico_ = ini.ReadString(kGenerale, "PeriodoSalvataggio", "");
    // FCreaSottocartelle starts false, so a true here goes through the setter and recomputes the
    // folder with the dated subfolder; a false changes nothing and keeps the folder the save
    // folder gave. When the file holds an empty save folder, setCartellaSalvataggio also sees an
    // equal value, and the export folder stays empty.
    setCreaSottocartelle(ini.ReadBool(kGenerale, "CreaSottocartelle", true));

    for (const ListSection& l : kLists) {
        TNameValueList& list = this->*l.list;
        // Cleared first so the lists hold only what the file holds.
        list.Clear();
        // Each key with the value of its first occurrence, as a keyed read gives it.
        for (const auto& [key, value] : ini.ReadSectionKeyed(l.section))
            list.Add(key, value);
    }
}

void TConfigurazione::salvaconfig() {
    // Re-read the file so that keys written by hand or by other programs since the start
    // survive, apply every write in memory, then replace the file in one step.
    IniFile ini = IniFile::loadForUpdate(iniPath_);
    // The bytes before any write, to tell whether the writes changed anything.
    const std::string prima = ini.bytes();
    scriviImpostazioni(ini);
    // Settings that the file already holds are not written again: a run that changes nothing
    // never touches the file (which may be read-only, or another user's).
    if (ini.bytes() != prima)
        ini.save(iniPath_);
    *salvate_ = scritte();
}

void TConfigurazione::salvaconfigSeCambiata() {
    Scritte ora = scritte();
    // Nothing changed in memory: the file is not even read.
    if (ora == *salvate_)
        return;
    IniFile ini = IniFile::loadForUpdate(iniPath_);
    const std::string prima = ini.bytes();
    for (std::size_t i = 0; i < ora.valori.size(); ++i) {
        const auto& [section, key, valore] = ora.valori[i];
        // Compared with the last snapshot, not with the file, so a key another program changed
        // keeps its value unless this run changed the same setting.
        if (valore != std::get<2>(salvate_->valori[i]))
            ini.WriteString(section, key, valore);
    }
    for (std::size_t l = 0; l < ora.liste.size(); ++l)
        if (ora.liste[l] != salvate_->liste[l])
            scriviLista(ini, kLists[l].section, ora.liste[l]);
    if (ini.bytes() != prima)
        ini.save(iniPath_);
    *salvate_ = std::move(ora);
}

TConfigurazione::Scritte TConfigurazione::scritte() const {
    Scritte s;
    for (const TextSetting& t : kTexts) {
        s.valori.emplace_back(t.section, t.key, this->*t.field);
        // The bool is written as "1"/"0" and the date without its time of day, so a loaded time
        // part is lost on the next save.
        if (std::string_view(t.key) == kBoolAfter)
            s.valori.emplace_back(kLedrix, kRicavisuFatture, FRicavisuFatture ? "1" : "0");
        else if (std::string_view(t.key) == kDateAfter)
            s.valori.emplace_back(kLedrix, kDataAttivazione,
                                  DateToStr(FDataAttivazione.datePart()));
    }
    s.valori.emplace_back(kGenerale, "CartellaSalvataggio", FCartellaSalvataggio);
    s.valori.emplace_back(kGenerale, "SuffissoSalvataggio", FSuffissoSalvataggio);
    // A PeriodoSalvataggio that did not parse was loaded as 0, so salvaconfig writes "0" over its
    // text; salvaconfigSeCambiata leaves it unless the period is changed, since the snapshot holds
    // "0" as well.
    s.valori.emplace_back(kGenerale, "PeriodoSalvataggio", std::to_string(FPeriodoSalvataggio));
    s.valori.emplace_back(kGenerale, "CreaSottocartelle", FCreaSottocartelle ? "1" : "0");
    for (const ListSection& l : kLists)
        s.liste.push_back(righeLista(this->*l.list));
    return s;
}

void TConfigurazione::scriviImpostazioni(IniFile& ini) const {
    const Scritte s = scritte();
    for (const auto& [section, key, valore] : s.valori)
        ini.WriteString(section, key, valore);
    for (std::size_t l = 0; l < s.liste.size(); ++l)
        scriviLista(ini, kLists[l].section, s.liste[l]);
}

void TConfigurazione::setCartellaSalvataggio(const std::string& value) {
    // Setting the same save folder must not recompute, which would throw away a folder picked for
    // this run.
    if (value == FCartellaSalvataggio)
        return;
    FCartellaSalvataggio = value;
    ricalcolaCartellaEsportazione();
}

void TConfigurazione::setCreaSottocartelle(bool value) {
    if (value == FCreaSottocartelle)
        return;
    FCreaSottocartelle = value;
    ricalcolaCartellaEsportazione();
}

void TConfigurazione::setCartellaEsportazione(const std::string& value) {
    if (value == FCartellaEsportazione)
        return;
    // The comparison sees the stored text, which already ends with the separator, while the new
    // value gets one appended here.
    FCartellaEsportazione = value + separatore();
    cartellaScelta_ = true;
}

std::string TConfigurazione::cartellaPredefinita() const {
    // A relative folder belongs to config.ini, not to wherever the program was started from
    // (a scheduled job starts in the home folder); config.ini keeps it as written.
    std::string base = FCartellaSalvataggio;
    // A blank save folder is left as it is, giving just the separator.
    if (!Trim(base).empty() && pathFromUtf8(base).is_relative()) {
        std::error_code ec;
        const std::filesystem::path cartellaIni =
            std::filesystem::absolute(iniPath_, ec).parent_path();
        // When the absolute path cannot be made, base stays relative and is used as written.
        if (!ec)
            base = utf8FromPath((cartellaIni / pathFromUtf8(base)).lexically_normal());
        // Trailing separators are stripped so exactly one follows; size > 1 keeps a lone root "/".
        // For example "export/" with config.ini in folder D becomes "D/export" and then
        // "D/export/".
        while (base.size() > 1 && (base.back() == '/' || base.back() == '\\'))
            base.pop_back();
    }
    std::string cartella = base + separatore();
    if (FCreaSottocartelle)
        cartella += DataGGMMAA(TDateTime::today()) + separatore();
    return cartella;
}

void TConfigurazione::setCartellaDelPeriodo(const std::string& cartella) {
    // Stored as given, with no separator added and cartellaScelta_ left as it is, so the next
    // change of save folder or subfolder flag replaces it.
    FCartellaEsportazione = cartella;
}

void TConfigurazione::ricalcolaCartellaEsportazione() {
    // The derived folder is no longer a picked one, so the flag is cleared with it.
    FCartellaEsportazione = cartellaPredefinita();
    cartellaScelta_ = false;
}

} // namespace ledrix
