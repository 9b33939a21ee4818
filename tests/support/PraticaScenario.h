#pragma once

// Practice databases built row by row for extraction scenarios, and a data module over them.
//
//   TempDir dir;
//   Pratica p(dir, "a.fdb");
//   p.paziente(10, "Rossi", "Mario", "RSSMRA80A01H501U");
//   p.movimento(10, 1, "123", D(2024, 3, 5), E(100), {{"IMPORTO_TASSE", E(2)}});
//   p.commit();
//   Estrazione e(dir, {p.nome()}, "[Associazione Pagamenti]\n00=D00010\n");
//   e.dm->estrai(D(2024, 1, 1), D(2025, 1, 31));

#include "data/TDataModule1.h"
#include "support/FixtureDb.h"
#include "support/ScriptedOperator.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ledrix::test {

inline TDateTime D(int y, int m, int d) {
    return TDateTime::fromDate(y, m, d);
}
// Whole euros, and cents.
inline Currency E(std::int64_t euro) {
    return Currency::fromInt(euro);
}
inline Currency C(std::int64_t cents) {
    return Currency::fromRaw(cents * 100);
}

class Pratica {
public:
    Pratica(const TempDir& dir, std::string_view file, std::string_view extraSql = {});

    // The database's name for config.ini: the file itself, or in the Windows build (client
    // only) the test server's "host:path" of it.
    const std::string& nome() const { return nome_; }
    // The database file.
    const std::string& file() const { return file_; }

    // A master record; the movements of the patient copy its names, code and address unless
    // told otherwise. `cf` may be null (std::monostate).
    void paziente(int codice, const std::string& cognome, const std::string& nome, Value cf,
                  const Colonne& altri = {});
    // A CONTAB row of patient `codice` (NUMERO_CARTELLA 1, next AUTOID); `numero` may be null.
    // Columns in `altri` replace the defaults (a null Value writes null).
    void movimento(int codice, int tipo, Value numero, TDateTime data, Currency importo,
                   const Colonne& altri = {});
    // A treatment of the clinica table.
    void prestazione(TDateTime data, Value prezzo, const std::string& fatto = "1", int stato = 0);
    void sql(std::string_view statement);
    // Commits and lets the database go (a later row attaches again).
    void commit();

private:
    FixtureConnection& conn();

    std::string file_;
    std::string nome_;
    std::unique_ptr<FixtureConnection> db_;
    std::map<int, Colonne> pazienti_;
    int autoid_ = 0;
    int prestazioni_ = 0;
};

// A data module over the given practice databases (in [File] order) and a fresh configuration
// database, driven by a scripted operator. `ini` adds sections to config.ini.
class Estrazione {
public:
    Estrazione(const TempDir& dir, const std::vector<std::string>& pratiche,
               const std::string& ini = {});
    ~Estrazione();

    std::filesystem::path configIni;
    ScriptedOperator op;
    std::unique_ptr<TDataModule1> dm;
};

// Index of the first row of `s` whose `field` has the text `text`; -1 when none.
int rigaCon(const TableSnapshot& s, std::string_view field, std::string_view text);

} // namespace ledrix::test
