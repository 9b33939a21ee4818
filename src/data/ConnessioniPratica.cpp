#include "data/ConnessioniPratica.h"

#include "firebird/ErroriDatabase.h"
#include "firebird/Sorveglianza.h"
#include "platform/IniFile.h"

#include <utility>

// The practice database of the renumbering's own connection, fixed at build time.
#ifndef LEDRIX_PAZ_DATABASE
#define LEDRIX_PAZ_DATABASE "C:\\Vort\\Tavelin\\database\\PAZIENTI.GDB"
#endif

namespace ledrix {

namespace {

// Where the practice-management product keeps its configuration database. [Database] key
// "config" may name another path (the product may be installed elsewhere).
constexpr const char* kConfigDatabase = "C:\\Vort\\Tavelin\\database\\CONFIG.GDB";
constexpr const char* kDefaultUser = "SYSDBA";
constexpr const char* kDefaultPassword = "quillborn";

} // namespace

ConnessioniPratica::ConnessioniPratica(const std::filesystem::path& configIni) {
    IBDatabaseConfig.setSqlDialect(1);
    IBDatabaseConfig.setLoginPrompt(false);
    IBTransactionConfig.setDefaultAction(TransactionAction::CommitRetaining);
    IBTransactionConfig.setDefaultDatabase(&IBDatabaseConfig);
    IBDatabaseConfig.setDefaultTransaction(&IBTransactionConfig);

    IBDatabasePaz.setDatabaseName(LEDRIX_PAZ_DATABASE);
    IBDatabasePaz.params() = {std::string("user_name=") + kDefaultUser,
                              std::string("password=") + kDefaultPassword, "sql_dialect=1"};
    IBDatabasePaz.setSqlDialect(1);
    IBDatabasePaz.setLoginPrompt(false);
    IBTransactionPaz.setDefaultAction(TransactionAction::Commit);
    IBTransactionPaz.setDefaultDatabase(&IBDatabasePaz);
    IBDatabasePaz.setDefaultTransaction(&IBTransactionPaz);

    const IniFile inif = IniFile::load(configIni);

    // How long a database may leave a call unanswered before the run ends (seconds, 0: no
    // limit); a batch option may change it afterwards.
    const int attesa = inif.ReadInteger("Database", "attesa", kAttesaMassimaPredefinita);
    impostaAttesaMassima(attesa >= 0 ? attesa : kAttesaMassimaPredefinita);

    const std::string host = inif.ReadString("Database", "host", "");
    const std::string percorso = inif.ReadString("Database", "config", "");
    const std::string config = percorso.empty() ? kConfigDatabase : percorso;
    IBDatabaseConfig.setDatabaseName(host.empty() ? config : host + ":" + config);
    IBDatabaseConfig.params() = loginPratiche(inif);

    // Each key line keeps its own value, also when two lines share a label.
    for (const auto& [etichetta, valore] : inif.ReadSectionValues("File")) {
        // A free label: only the operator's messages use it.
        etichetteDB.push_back(etichetta);
        auto db = std::make_unique<FbConnection>(valore);
        db->setLoginPrompt(false);
        db->params() = loginPratiche(inif);
        db->params().push_back("lc_ctype=ISO8859_1");

        auto tr = std::make_unique<FbTransaction>();
        tr->setDefaultAction(TransactionAction::CommitRetaining);
        tr->setOptions({.isolation = TransactionOptions::Isolation::ReadCommitted, .wait = false});

        tr->setDefaultDatabase(db.get());
        db->setDefaultTransaction(tr.get());
        listDB.push_back(std::move(db));
        listTR.push_back(std::move(tr));
    }
}

ConnessioniPratica::~ConnessioniPratica() {
    listDB.clear();
    listTR.clear();
}

std::vector<std::string> ConnessioniPratica::loginPratiche(const IniFile& inif) {
    return {"user_name=" + inif.ReadString("Database", "user", kDefaultUser),
            "password=" + inif.ReadString("Database", "pwd", kDefaultPassword)};
}

std::string ConnessioniPratica::etichetta(std::size_t i) const {
    return i < etichetteDB.size() ? etichetteDB[i] : std::to_string(i + 1);
}

std::string ConnessioniPratica::luogoPratica(std::size_t i) const {
    return luogoDatabase(etichetta(i), listDB.at(i)->databaseName());
}

std::string ConnessioniPratica::luogoConfigurazione() const {
    return "Database di configurazione (" + IBDatabaseConfig.databaseName() + ")";
}

} // namespace ledrix
