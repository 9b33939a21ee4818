#pragma once

#include "cli/CodiciUscita.h"
#include "platform/DateTime.h"
#include "platform/Errors.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledrix::cli {

// Options that make no sense: the command line prints the usage text and exits with 2.
class UsageError : public Error {
public:
    using Error::Error;
};

// `ledrix-export --batch ...`
struct BatchOptions {
    std::optional<std::filesystem::path> config;
    std::optional<TDateTime> dal;
    std::optional<TDateTime> al;
    std::optional<std::string> cartella;
    // Where the review tabs go as .xls workbooks after the export, as "Esporta Excel" writes
    // them (one file per tab, named after its caption).
    std::optional<std::filesystem::path> excel;
    // The answer to the unnumbered-receipts question: true for "continua".
    bool continuaPagamentiNonAssociati = true;
    // The conflict dialog: true for "risolvi" (completion with the standard code, then OK).
    bool risolviConflitti = false;
    // Whether to go on despite data that the export would lose or post without an account
    // ("continua"); by default ("ferma") the run stops before writing.
    bool continuaSenzaAnagrafica = false;     // --movimenti-senza-anagrafica
    bool continuaIncassiSenzaFattura = false; // --incassi-senza-fattura
    bool continuaPagamentiSenzaConto = false; // --pagamenti-senza-conto
    // Movements still without a customer code after the fiscal-code check: "continua" books
    // them to customer 00000000.
    bool continuaSenzaCliente = false; // --movimenti-senza-cliente
    // Documents with a number that another of the same year has.
    bool continuaNumeriDoppi = false; // --numeri-doppi
    // Movements of a fiscal code that two master records of one database share.
    bool continuaCodiciFiscaliDoppi = false; // --codici-fiscali-doppi
    // Seconds a database may go without answering before the run ends with an error
    // (config.ini [Database] attesa otherwise); 0 waits for ever.
    std::optional<int> attesa;
    // The linked documents read one statement per document, as the reference that the block
    // read must equal: much slower, for checking a doubtful export.
    bool documentiSingoli = false;
    // Days of a database already exported, as the journal says: "ferma" ends the run before
    // anything is read or written (kUscitaGiaEsportato); "avvisa" warns and goes on.
    bool fermaSeGiaEsportato = false;
    // --silenzioso: only warnings and errors on the standard streams (a scheduler mails any
    // output); the files, the journal and the log are written as ever.
    bool silenzioso = false;
};

// `ledrix-export --verifica CARTELLA [--config FILE]`
struct VerificaOptions {
    std::filesystem::path cartella;
    // config.ini, beside which the journal of exports is; the default one without it.
    std::optional<std::filesystem::path> config;
};

// `ledrix-export --crea-demo DIR ...`
struct DemoOptions {
    std::filesystem::path cartella;
    std::int64_t movimenti = 600;
    std::uint64_t seme = 1;
    int mesi = 13;
    std::int64_t pazienti = 0; // 0: chosen from the number of movements
};

// Limits of the demo options: beyond them the data would not fit its fields and dates.
inline constexpr std::int64_t kMaxMovimentiDemo = 10'000'000;
inline constexpr std::int64_t kMaxPazientiDemo = 1'000'000;
inline constexpr int kMaxAnniDemo = 100;

// What the command line asks for. The command may stand anywhere among the options.
enum class Comando { Finestra, Batch, Demo, Verifica, Aiuto, Versione };
struct RigaDiComando {
    Comando comando = Comando::Finestra;
    // The options of the command in the order given; for --crea-demo and --verifica the
    // folder comes first.
    std::vector<std::string> opzioni;
    // The window's only option, --config FILE.
    std::optional<std::filesystem::path> config;
};
// Throws UsageError: an option that no command has, two commands, a value missing. "--help"
// (or "-h") and "--version" stand for themselves whatever else is given.
RigaDiComando leggiComando(const std::vector<std::string>& args);

// The arguments after "--batch" / "--crea-demo". Throw UsageError with the reason.
BatchOptions parseBatchOptions(const std::vector<std::string>& args);
DemoOptions parseDemoOptions(const std::vector<std::string>& args);
VerificaOptions parseVerificaOptions(const std::vector<std::string>& args);

// AAAA-MM-GG or gg/mm/aaaa; nullopt when the text is neither or no real date.
std::optional<TDateTime> parseDate(std::string_view text);

// The usage text, ending with a line break: of ledrix-export (`conFinestra`), or of
// ledrix-export-batch, which has no window.
std::string usageText(bool conFinestra = true);
// "ledrix-export" or "ledrix-export-batch".
const char* programName(bool conFinestra);

} // namespace ledrix::cli
