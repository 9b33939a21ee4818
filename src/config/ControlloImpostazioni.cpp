/*
 * Checks a loaded TConfigurazione before an export and refuses settings that would write to the
 * wrong place, read a database twice, or put codes into fixed-width fields that would cut them.
 * Every failing check calls rifiuta or rifiutaCartella, which throw EImpostazioneNonValida with
 * the problem and a remedy, so the first failure ends ControllaImpostazioni and the later checks
 * are not run. The export-folder checks word their message according to whether the folder was
 * chosen for this run or comes from config.ini. AvvisiImpostazioni reads config.ini again only to
 * report what the run will go on without.
 */
#include "config/ControlloImpostazioni.h"

#include "config/DatabaseDoppi.h"
#include "config/TConfigurazione.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix {

namespace {

// Copies the path's char8_t bytes into a std::string for the messages.
std::string testo(const std::filesystem::path& p) {
    const std::u8string s = p.u8string();
    return {s.begin(), s.end()};
}

[[noreturn]] void rifiuta(const TConfigurazione& cfg, const std::string& problema,
                          const std::string& rimedio) {
    // Every message names the config.ini file, then gives the problem, and the remedy after ". ".
    throw EImpostazioneNonValida("Impostazione non valida in " + testo(cfg.iniPath()) + ": " +
                                 problema + ". " + rimedio);
}

// The export folder's own checks: a folder chosen for this run (--cartella, the window) is
// not a setting of config.ini, and the message does not send the operator there.
[[noreturn]] void rifiutaCartella(const TConfigurazione& cfg, const std::string& problema,
                                  const std::string& rimedio) {
    // A folder that comes from config.ini is reported as a config.ini setting; only a folder
    // chosen for the run gets the message without the file's name.
    if (!cfg.cartellaEsportazioneScelta())
        rifiuta(cfg, problema, rimedio);
    throw EImpostazioneNonValida("Cartella di esportazione non valida: " + problema + ". " +
                                 rimedio);
}

constexpr const char* kRimedioSuffisso =
    "Correggere la \"Società\" in \"Configura\" o SuffissoSalvataggio in config.ini: solo "
    "lettere e cifre, per esempio RA.";
constexpr const char* kRimedioCartella =
    "Scegliere una cartella dal percorso più breve in \"Configura\" (\"Destinazione\"), in "
    "config.ini o con --cartella.";

// The longest names written into the export folder: the export files after the prefix
// ("ODO_Deposito.txt") and the list files ("ControlloCodiceFiscale.txt").
constexpr std::size_t kNomeFileEsportazione = 16;
constexpr std::size_t kNomeFileLista = 26;

// A folder whose path, with the files written into it, the system would refuse or cut.
void controllaLunghezze(const TConfigurazione& cfg) {
    const std::string& cartella = cfg.CartellaEsportazione();
    const LimitiPercorso limiti = limitiPercorso();
    // The longest name written into the folder is the larger of the prefix plus 16 and the 26 of
    // the list files, plus lunghezzaTemporaneo(). For example, a 2-character prefix gives max(18,
    // 26) = 26 before that addition.
    const std::size_t nome =
        std::max(lunghezzaPercorso(cfg.SuffissoSalvataggio()) + kNomeFileEsportazione,
                 kNomeFileLista) +
        lunghezzaTemporaneo();
    const std::size_t lunghezza = lunghezzaPercorso(cartella);
    // There are two limits: one on the folder alone, and one on the folder with the longest file
    // name after it.
    if (lunghezza > limiti.cartella || lunghezza + nome > limiti.file)
        rifiutaCartella(cfg,
                        "la cartella di esportazione \"" + cartella + "\" è lunga " +
                            std::to_string(lunghezza) +
                            " caratteri: con i nomi dei file che vi si scrivono supera i " +
                            std::to_string(limiti.file) + " che il sistema ammette per un percorso",
                        kRimedioCartella);
    std::size_t inizio = 0;
    // Walks the folder path one name at a time, splitting at either kind of slash, so that each
    // name meets the per-name limit.
    while (inizio < cartella.size()) {
        const std::size_t fine = cartella.find_first_of("/\\", inizio);
        const std::string parte =
            cartella.substr(inizio, fine == std::string::npos ? fine : fine - inizio);
        if (lunghezzaPercorso(parte) > limiti.nome)
            rifiutaCartella(cfg,
                            "la cartella di esportazione \"" + cartella + "\" contiene il nome \"" +
                                parte + "\" di " + std::to_string(lunghezzaPercorso(parte)) +
                                " caratteri, più dei " + std::to_string(limiti.nome) +
                                " che il sistema ammette per un nome",
                            kRimedioCartella);
        if (fine == std::string::npos)
            break;
        inizio = fine + 1;
    }
}

// The codes of [Ledrix] that the export files write, with the width of their field there.
struct CodiceLedrix {
    const char* chiave;
    // Pointer to the TConfigurazione member that holds the code, read with cfg.*campo.
    std::string TConfigurazione::*campo;
    std::size_t larghezza;
};
constexpr CodiceLedrix kCodiciLedrix[] = {
    // The customer code is RecordAn followed by the 8 digits of the customer, in 10.
    {"RecordAn", &TConfigurazione::FRecordAn, 2},
    {"Mastro", &TConfigurazione::FMastro, 4},
    {"FPDCRicavi", &TConfigurazione::FPDCRicavi, 10},
    {"PDCFatture", &TConfigurazione::FPDCFatture, 10},
    {"PDCBollo", &TConfigurazione::FPDCBollo, 10},
    {"PDCDeposito", &TConfigurazione::FPDCDeposito, 10},
    {"PDCIncassoDeposito", &TConfigurazione::FPDCIncassoDeposito, 10},
    {"Filiale", &TConfigurazione::FFiliale, 2},
    {"FilialeEnte", &TConfigurazione::FFilialeEnte, 2},
    {"FilialePartita", &TConfigurazione::FFilialePartita, 2},
    {"FilialePartitaEnte", &TConfigurazione::FFilialePartitaEnte, 2},
    {"TipoRecordFattura", &TConfigurazione::FTipoRecordFattura, 3},
    {"TipoRecordIVA", &TConfigurazione::FTipoRecordIVA, 3},
    {"TipoMovimentoFattura", &TConfigurazione::FTipoMovimentoFattura, 3},
    {"TipoMovimentoIncassi", &TConfigurazione::FTipoMovimentoIncassi, 3},
    {"TipoMovimentoNotaDiCredito", &TConfigurazione::FTipoMovimentoNotaDiCredito, 3},
    {"TipoMovimentoRicavi", &TConfigurazione::FTipoMovimentoRicavi, 3},
    {"TipoMovimentoIncassoDeposito", &TConfigurazione::FTipoMovimentoIncassoDeposito, 3},
    {"TipoMovimentoRicevutaDeposito", &TConfigurazione::FTipoMovimentoRicevutaDeposito, 3},
    {"TipoMovimentoRestituzioneDeposito", &TConfigurazione::FTipoMovimentoRestituzioneDeposito, 3},
    {"CCoinFatBollo", &TConfigurazione::FCCoinFatBollo, 10},
    {"CCoinRicTot", &TConfigurazione::FCCoinRicTot, 10},
};

// The customer file has always written the default Mastro 11290 as 1129, and the accounting
// knows the practice's customers under that account: the one value that is cut.
constexpr std::string_view kMastroStorico = "11290";

// A code cut to its field would post to another account, branch or movement type.
void controllaCodiciLedrix(const TConfigurazione& cfg) {
    for (const CodiceLedrix& c : kCodiciLedrix) {
        const std::string& valore = cfg.*c.campo;
        // Lengths are counted in UTF-8 characters, not bytes, to match the width of the field.
        const std::size_t n = Utf8Length(valore);
        // A code fits when it is no longer than its field. The one longer value let through is
        // Mastro=11290, whose 5 characters go into a field of 4.
        if (n <= c.larghezza || (c.campo == &TConfigurazione::FMastro && valore == kMastroStorico))
            continue;
        rifiuta(cfg,
                std::string("[Ledrix] ") + c.chiave + "=" + valore + " ha " + std::to_string(n) +
                    " caratteri, ma il suo campo nei file di esportazione ne ha " +
                    std::to_string(c.larghezza) + ": troncato, indicherebbe un altro codice",
                std::string("Correggere ") + c.chiave + " in \"Configura\" o in config.ini.");
    }
}

// The account of a payment type is the value's first 10 characters, its analytic code what
// follows the 11th: an account that runs on into the 11th would be cut.
void controllaContiPagamenti(const TConfigurazione& cfg) {
    const TNameValueList& conti = cfg.AssociazionePagamenti;
    for (std::size_t i = 0; i < conti.Count(); ++i) {
        const std::string valore = conti.Value(i);
        // A value of up to 10 characters is an account alone. A longer one passes only when its
        // 11th character (index 10) is the space before the analytic code: "1234567890 A1" passes,
        // "12345678901" is refused.
        if (Utf8Length(valore) <= 10 || Utf8Mid(valore, 10, 1) == " ")
            continue;
        // The account shown in the message is the value up to its first space, or the whole value
        // when it has none.
        const std::string conto = valore.substr(0, valore.find(' '));
        rifiuta(cfg,
                "[Associazione Pagamenti] " + conti.Name(i) + "=" + valore + ": il conto «" +
                    conto + "» ha " + std::to_string(Utf8Length(conto)) +
                    " caratteri, ma il suo campo nei file di esportazione ne ha 10 (e il codice "
                    "analitico, se c'è, segue uno spazio dopo i 10)",
                "Correggere la riga in \"Configura\" (Associazione Pagamenti) o in config.ini.");
    }
}

} // namespace

std::vector<std::string> AvvisiImpostazioni(const TConfigurazione& cfg) {
    std::vector<std::string> avvisi;
    // Reads config.ini again from disk to count its [File] sections, because the message warns
    // that the run uses only the first.
    const std::size_t sezioniFile = IniFile::load(cfg.iniPath()).SectionCount("File");
    if (sezioniFile > 1)
        avvisi.push_back(testo(cfg.iniPath()) + " contiene " + std::to_string(sezioniFile) +
                         " sezioni [File]: il programma legge solo la prima, e i database "
                         "elencati nelle altre non vengono esportati. Riunire tutte le righe in "
                         "un'unica sezione [File].");
    return avvisi;
}

void ControllaImpostazioni(const TConfigurazione& cfg, bool periodoPredefinito) {
    // CartellaSalvataggio matters only when no folder was chosen for the run. A value that
    // config.ini cut at IniFile::kMaxValueLength is refused rather than used.
    if (!cfg.cartellaEsportazioneScelta() && cfg.cartellaSalvataggioTroncata())
        rifiuta(cfg,
                "[Generale] CartellaSalvataggio è più lunga dei " +
                    std::to_string(IniFile::kMaxValueLength) +
                    " caratteri che config.ini ammette per un valore, quindi i file finirebbero "
                    "in una cartella dal percorso troncato",
                kRimedioCartella);
    // Trim makes a value made only of spaces count as empty too.
    if (!cfg.cartellaEsportazioneScelta() && Trim(cfg.CartellaSalvataggio()).empty())
        rifiuta(cfg,
                "[Generale] CartellaSalvataggio è vuota, quindi i file finirebbero nella "
                "cartella principale del disco",
                "Indicare la cartella di destinazione in \"Configura\" (\"Destinazione\") o "
                "in config.ini.");

    const std::string& suffisso = cfg.SuffissoSalvataggio();
    // Any slash or "..", anywhere in the prefix, is refused, since the prefix becomes part of
    // every export file name.
    if (suffisso.find_first_of("/\\") != std::string::npos ||
        suffisso.find("..") != std::string::npos)
        rifiuta(cfg,
                "[Generale] SuffissoSalvataggio=\"" + suffisso +
                    "\" contiene / \\ oppure .., quindi i file finirebbero fuori dalla cartella "
                    "di esportazione",
                kRimedioSuffisso);
    // Only a leading dot is refused; other dots pass unless they form "..".
    if (!suffisso.empty() && suffisso.front() == '.')
        rifiuta(cfg,
                "[Generale] SuffissoSalvataggio=\"" + suffisso +
                    "\" inizia con un punto, quindi i file di esportazione sarebbero nascosti",
                kRimedioSuffisso);
    // The prefix's length goes into the longest file name checked here, so the prefix checks come
    // first.
    controllaLunghezze(cfg);

    // The [File] lines are read from the file itself as label and path pairs, in file order.
    const auto file = IniFile::load(cfg.iniPath()).ReadSectionValues("File");
    for (const auto& [etichetta, percorso] : file) {
        // A blank path is refused here, before the pairwise comparison of databases.
        if (Trim(percorso).empty())
            rifiuta(cfg,
                    "la riga \"" + etichetta + "\" di [File] non indica il percorso del database",
                    "Scrivere il percorso dopo \"" + etichetta +
                        "=\" oppure togliere la riga da config.ini.");
    }
    // One database read twice would export each of its movements twice.
    for (std::size_t i = 0; i < file.size(); ++i)
        for (std::size_t j = i + 1; j < file.size(); ++j)
            if (stessoDatabase(file[i].second, file[j].second))
                rifiuta(cfg,
                        "le righe \"" + file[i].first + "\" (" + file[i].second + ") e \"" +
                            file[j].first + "\" (" + file[j].second +
                            ") di [File] indicano lo stesso database, che sarebbe esportato due "
                            "volte",
                        "Togliere una delle due righe da config.ini.");

    // Codes and payment accounts are checked after the paths and databases, so when several
    // settings are wrong, a path problem is the one reported.
    controllaCodiciLedrix(cfg);
    controllaContiPagamenti(cfg);

    // The period is checked only when the run takes it from config.ini; with --dal and --al, a bad
    // PeriodoSalvataggio does not stop the run. periodoNonNumerico holds the raw text when it was
    // not a number.
    if (periodoPredefinito && cfg.periodoNonNumerico())
        rifiuta(cfg,
                "[Generale] PeriodoSalvataggio=" + *cfg.periodoNonNumerico() +
                    " non è un numero di periodo (valori da 0 a 6)",
                "Scegliere il \"Periodo Predefinito\" in \"Configura\", oppure indicare il "
                "periodo con --dal e --al.");
    // Valid periods are 0 to 6. A value that is not a number has already been refused above, with
    // its own text.
    if (periodoPredefinito && (cfg.FPeriodoSalvataggio < 0 || cfg.FPeriodoSalvataggio > 6))
        rifiuta(cfg,
                "[Generale] PeriodoSalvataggio=" + std::to_string(cfg.FPeriodoSalvataggio) +
                    " non indica alcun periodo (valori da 0 a 6)",
                "Scegliere il \"Periodo Predefinito\" in \"Configura\", oppure indicare il "
                "periodo con --dal e --al.");
}

} // namespace ledrix
