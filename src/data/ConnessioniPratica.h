#pragma once

#include "firebird/Firebird.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ledrix {

class IniFile;

// The connections of a run, built from config.ini ([Database], [File]) and not connected:
// the product's configuration database, one per practice database in [File] order, and the
// renumbering's own connection to the practice database it writes to. Each connection has
// its transaction; both stay where they are for the connection set's whole life (they point
// at each other).
class ConnessioniPratica {
public:
    explicit ConnessioniPratica(const std::filesystem::path& configIni);
    ~ConnessioniPratica();
    ConnessioniPratica(const ConnessioniPratica&) = delete;
    ConnessioniPratica& operator=(const ConnessioniPratica&) = delete;

    // The [File] label of practice database i (its position from 1 when it has none).
    std::string etichetta(std::size_t i) const;
    // "Database «label» (name)" of practice database i; of the configuration database.
    std::string luogoPratica(std::size_t i) const;
    std::string luogoConfigurazione() const;

    // The login of the practice databases, [Database] user and pwd, as connection parameters
    // "user_name=..." and "password=...".
    static std::vector<std::string> loginPratiche(const IniFile& inif);

    FbConnection IBDatabaseConfig;
    FbTransaction IBTransactionConfig;
    FbConnection IBDatabasePaz;
    FbTransaction IBTransactionPaz;
    std::vector<std::unique_ptr<FbConnection>> listDB;
    std::vector<std::unique_ptr<FbTransaction>> listTR;
    // The [File] label of each entry of listDB, for the operator's messages.
    std::vector<std::string> etichetteDB;
};

} // namespace ledrix
