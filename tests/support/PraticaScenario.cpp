/*
 * Builds practice databases row by row and a data module over them. Pratica creates the database,
 * then writes ANAGRAFICA, CONTAB and CLINICA rows through a connection it opens again on demand
 * after each commit. paziente remembers each patient's columns so that movimento can copy them
 * onto CONTAB rows. Estrazione makes a numbered configuration database, writes a config.ini
 * listing the practices, and builds TDataModule1 on it with its scripted operator.
 */
#include "support/PraticaScenario.h"

#include "platform/Utf8.h"

namespace ledrix::test {

namespace {

// Replaces the value of the first column that SameText matches, else appends one, so an override
// keeps the column's place and spelling.
void metti(Colonne& colonne, const std::string& nome, const Value& v) {
    for (auto& [n, valore] : colonne) {
        if (SameText(n, nome)) {
            valore = v;
            return;
        }
    }
    colonne.emplace_back(nome, v);
}

} // namespace

// Members are declared file_, nome_, db_, so the database exists before its name is derived and
// the connection opens.
Pratica::Pratica(const TempDir& dir, std::string_view file, std::string_view extraSql)
    : file_(createPracticeDb(dir.file(file), extraSql)), nome_(fixtureDbName(file_)),
      db_(std::make_unique<FixtureConnection>(nome_)) {}

void Pratica::paziente(int codice, const std::string& cognome, const std::string& nome, Value cf,
                       const Colonne& altri) {
    Colonne r{{"CODICE_CLIENTE", std::int64_t{codice}},
              {"COGNOME", cognome},
              {"NOME", nome},
              {"CF", cf},
              {"INDIRIZZO", "Via Roma " + std::to_string(codice)},
              {"CAP", "20121"},
              {"CITTA", "Milano"},
              {"PROVINCIA", "MI"}};
    for (const auto& [n, v] : altri)
        metti(r, n, v);
    insertRow(conn(), "ANAGRAFICA", r);
    // Saved after the insert; the same code given twice replaces the saved columns.
    pazienti_[codice] = r;
}

void Pratica::movimento(int codice, int tipo, Value numero, TDateTime data, Currency importo,
                        const Colonne& altri) {
    Colonne r{{"CODICE_CLIENTE", std::int64_t{codice}},
              {"NUMERO_CARTELLA", std::int64_t{1}},
              {"AUTOID", std::int64_t{++autoid_}},
              {"TIPO", std::int64_t{tipo}},
              {"NUMERO", numero},
              {"DATA", data},
              {"IMPORTO", importo}};
    // The patient's columns, all but CODICE_CLIENTE, go over the defaults and `altri` over both:
    // patient COGNOME "Rossi" reaches the row unless `altri` names COGNOME. AUTOID counts from 1
    // within this Pratica.
    if (auto it = pazienti_.find(codice); it != pazienti_.end()) {
        for (const auto& [n, v] : it->second) {
            if (n != "CODICE_CLIENTE")
                metti(r, n, v);
        }
    }
    for (const auto& [n, v] : altri)
        metti(r, n, v);
    insertRow(conn(), "CONTAB", r);
}

void Pratica::prestazione(TDateTime data, Value prezzo, const std::string& fatto, int stato) {
    // Each treatment belongs to client 1; IDs count from 1 within this Pratica.
    insertRow(conn(), "CLINICA",
              {{"ID", std::int64_t{++prestazioni_}},
               {"CODICE_CLIENTE", std::int64_t{1}},
               {"DATAFATTO", data},
               {"PREZZOSC", prezzo},
               {"FATTO", fatto},
               {"STATO", std::int64_t{stato}}});
}

void Pratica::sql(std::string_view statement) {
    execSql(conn(), statement);
}

FixtureConnection& Pratica::conn() {
    // Opens the connection again after commit has released it.
    if (!db_)
        db_ = std::make_unique<FixtureConnection>(nome_);
    return *db_;
}

void Pratica::commit() {
    if (!db_)
        return;
    db_->commit();
    // The extraction attaches on its own; this connection is not needed any more.
    db_.reset();
}

Estrazione::Estrazione(const TempDir& dir, const std::vector<std::string>& pratiche,
                       const std::string& ini) {
    // Numbers each Estrazione in the process, so the second one uses config2.fdb and
    // ini2/config.ini and does not clash in the same folder.
    static int n = 0;
    const std::string suffisso = std::to_string(++n);
    const std::string configDb = createConfigDb(dir.file("config" + suffisso + ".fdb"));
    std::string testo = sezioneDatabase(configDb) + "[File]\n";
    for (std::size_t i = 0; i < pratiche.size(); ++i)
        testo += "DB" + std::to_string(i + 1) + "=" + pratiche[i] + "\n";
    testo += ini;
    // A folder of its own, so that a test can take it away.
    std::filesystem::create_directory(dir.path() / ("ini" + suffisso));
    configIni = dir.path() / ("ini" + suffisso) / "config.ini";
    writeConfigIni(configIni, testo);
    // Built last, after config.ini is written; op is declared before dm, so it outlives the
    // module.
    dm = std::make_unique<TDataModule1>(configIni, op);
}

Estrazione::~Estrazione() = default;

// Scans rows in order and returns the first whose text matches exactly.
int rigaCon(const TableSnapshot& s, std::string_view field, std::string_view text) {
    for (int r = 0; r < s.size(); ++r)
        if (s.text(r, field) == text)
            return r;
    return -1;
}

} // namespace ledrix::test
