#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace ledrix::cli {

// The log of the batch runs, beside config.ini and the journal of exports.
inline constexpr const char* kFileRegistroEsecuzioni = "RegistroEsecuzioni.log";
// Past this size the log keeps its newest half.
inline constexpr std::uintmax_t kLimiteRegistroEsecuzioni = 1024 * 1024;

// The trail of one batch run: a first line (time, version, config.ini, period) and a last
// line (time, exit code and what it means), on standard error unless the run is silent, and
// appended to the log in any case, so that a scheduled run can be traced afterwards. The log
// never fails the run: one that cannot be written is a warning, given once.
class TracciaEsecuzione {
public:
    TracciaEsecuzione(std::filesystem::path config, std::ostream& err, bool silenzioso,
                      std::uintmax_t limite = kLimiteRegistroEsecuzioni);

    // The first line, with the period ("dal 01/02/2024 al 29/02/2024", or why there is none);
    // only the first call writes.
    void inizio(const std::string& periodo);
    // The last line; the first comes before it when the run ended before writing it.
    void fine(int codice);

    static std::filesystem::path percorsoRegistro(const std::filesystem::path& config);

private:
    void registra(const std::string& riga);

    std::filesystem::path config_;
    std::ostream& err_;
    bool silenzioso_;
    std::uintmax_t limite_;
    bool iniziata_ = false;
    bool avvisato_ = false;
};

} // namespace ledrix::cli
