#pragma once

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
    // The answer to the unnumbered-receipts question: true for "continua".
    bool continuaPagamentiNonAssociati = true;
    // The conflict dialog: true for "risolvi" (completion with the standard code, then OK).
    bool risolviConflitti = false;
};

// `ledrix-export --crea-demo DIR ...`
struct DemoOptions {
    std::filesystem::path cartella;
    std::int64_t movimenti = 600;
    std::uint64_t seme = 1;
    int mesi = 13;
    std::int64_t pazienti = 0; // 0: chosen from the number of movements
};

// The arguments after "--batch" / "--crea-demo". Throw UsageError with the reason.
BatchOptions parseBatchOptions(const std::vector<std::string>& args);
DemoOptions parseDemoOptions(const std::vector<std::string>& args);

// AAAA-MM-GG or gg/mm/aaaa; nullopt when the text is neither or no real date.
std::optional<TDateTime> parseDate(std::string_view text);

// The usage text, ending with a line break: of ledrix-export (`conFinestra`), or of
// ledrix-export-batch, which has no window.
std::string usageText(bool conFinestra = true);
// "ledrix-export" or "ledrix-export-batch".
const char* programName(bool conFinestra);

} // namespace ledrix::cli
