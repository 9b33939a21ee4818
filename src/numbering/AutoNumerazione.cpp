// Renumbering of the period's deposits in the practice database read last.
#include "data/TDataModule1.h"
#include "export/PartitaDeposito.h"
#include "firebird/ErroriDatabase.h"

#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace ledrix {

namespace {

// Only NUMERO is written, so whatever another user changed in the movement's other columns
// since it was read is kept.
constexpr const char* kAggiornaNumero =
    "update CONTAB set NUMERO = :NUMERO where AUTOID = :OLD_AUTOID and "
    "CODICE_CLIENTE = :OLD_CODICE_CLIENTE and NUMERO_CARTELLA = :OLD_NUMERO_CARTELLA";

std::optional<std::int64_t> intero(const Value& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    return std::nullopt;
}

std::string testoChiave(const std::optional<std::int64_t>& v) {
    return v ? std::to_string(*v) : std::string("(nullo)");
}

void impostaChiave(FbStatement& st, std::string_view nome, const std::optional<std::int64_t>& v) {
    if (v)
        st.setParamInteger(nome, *v);
    else
        st.setParamNull(nome);
}

} // namespace

void TDataModule1::AutoNumerazione() {
    // 1. The fixed practice connection is connected again. Its database: [Database] key
    //    "pazienti" of config.ini, otherwise the practice database read last; its login is
    //    the practice databases' one.
    FbConnection* letto = IBDataSetExportDB.database();
    const bool praticaLetta = letto != nullptr && letto != &connessioni.IBDatabasePaz;
    const IniFile inif = IniFile::load(configPath_);
    const std::string pazienti = inif.ReadString("Database", "pazienti", "");
    if (connessioni.IBTransactionPaz.inTransaction())
        connessioni.IBTransactionPaz.endTransaction();
    connessioni.IBDatabasePaz.disconnect();
    if (!pazienti.empty())
        connessioni.IBDatabasePaz.setDatabaseName(pazienti);
    else if (praticaLetta)
        connessioni.IBDatabasePaz.setDatabaseName(letto->databaseName());
    connessioni.IBDatabasePaz.params() = ConnessioniPratica::loginPratiche(inif);
    connessioni.IBDatabasePaz.params().push_back("sql_dialect=1");
    int indiceDb = -1;
    for (std::size_t i = 0; i < connessioni.listDB.size(); ++i)
        if (connessioni.listDB[i].get() == letto)
            indiceDb = static_cast<int>(i);
    const std::string luogoLetto =
        indiceDb >= 0 ? connessioni.luogoPratica(static_cast<std::size_t>(indiceDb))
                      : "Database dei pazienti";
    conLuogo("Database dei pazienti (" + connessioni.IBDatabasePaz.databaseName() + ")", [this] {
        connessioni.IBDatabasePaz.connect();
        connessioni.IBTransactionPaz.start();
    });

    // 2. The movements of the period, read once while the query stays open on that database.
    if (!IBDataSetExportDB.active() || numerazioneDb_ != letto)
        conLuogo(luogoLetto, [&] {
            numerazioneChiavi_.clear();
            numerazioneDb_ = nullptr;
            IBDataSetExportDB.open();
            const int cc = IBDataSetExportDB.fieldIndex("CODICE_CLIENTE");
            const int nc = IBDataSetExportDB.fieldIndex("NUMERO_CARTELLA");
            const int id = IBDataSetExportDB.fieldIndex("AUTOID");
            if (cc < 0 || nc < 0 || id < 0)
                throw EDatabaseError(
                    "I movimenti non hanno i campi CODICE_CLIENTE, NUMERO_CARTELLA e AUTOID");
            for (; !IBDataSetExportDB.eof(); IBDataSetExportDB.next())
                numerazioneChiavi_.insert({intero(IBDataSetExportDB.value(cc)),
                                           intero(IBDataSetExportDB.value(nc)),
                                           intero(IBDataSetExportDB.value(id))});
            numerazioneDb_ = letto;
        });

    // 3. The starting number; an empty answer or a cancelled prompt changes nothing.
    const std::optional<std::string> risposta =
        operatore().inputQuery("Progressivo Iniziale", "Progressivo", "1");
    if (!risposta || risposta->empty())
        return;
    std::int32_t primo = 0;
    if (!TryStrToInt(*risposta, primo))
        throw EConvertError("'" + *risposta +
                            "' non è un numero intero: scrivere il numero da dare al primo "
                            "deposito (per esempio 1). Nessun deposito è stato rinumerato.");
    TMemTable& dep = tabelle.dxMemDataDepositi;
    const std::int64_t ultimo = static_cast<std::int64_t>(primo) + dep.RecordCount() - 1;
    if (ultimo > std::numeric_limits<std::int32_t>::max())
        throw Error("Il progressivo supera " +
                    std::to_string(std::numeric_limits<std::int32_t>::max()) + " con " +
                    std::to_string(dep.RecordCount()) + " depositi: nessun numero cambiato");

    // 4. One number per deposit row in table order; only rows read from the database the
    //    query is bound to can change a movement. All numbers or none: committing row by row
    //    would leave, after a lock conflict, two deposits with the same number.
    FbTransaction* tr = IBDataSetExportDB.transaction();
    const int fCcli = dep.fieldIndex("ccli");
    const int fCart = dep.fieldIndex("numerocart");
    const int fAutoid = dep.fieldIndex("AUTOID");
    const int fDb = dep.fieldIndex("dbindex");
    FbStatement aggiorna;
    aggiorna.setDatabase(letto);
    aggiorna.setTransaction(tr);
    aggiorna.setSQL(kAggiornaNumero);
    std::int64_t n = primo;
    int rinumerati = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> dati; // RecId of the row, its number
    std::int64_t primoDato = 0, ultimoDato = 0;
    std::string movimento = "nella numerazione";
    try {
        for (int r = 0; r < dep.RecordCount(); ++r, ++n) {
            const std::optional<std::int64_t> db = intero(dep.valueAt(r, fDb));
            if (indiceDb < 0 || db != indiceDb)
                continue;
            const ChiaveNumerazione chiave{intero(dep.valueAt(r, fCcli)),
                                           intero(dep.valueAt(r, fCart)),
                                           intero(dep.valueAt(r, fAutoid))};
            if (!numerazioneChiavi_.contains(chiave))
                continue;
            aggiorna.setParamText("NUMERO", std::to_string(n));
            impostaChiave(aggiorna, "OLD_AUTOID", std::get<2>(chiave));
            impostaChiave(aggiorna, "OLD_CODICE_CLIENTE", std::get<0>(chiave));
            impostaChiave(aggiorna, "OLD_NUMERO_CARTELLA", std::get<1>(chiave));
            movimento = "sul movimento CODICE_CLIENTE " + testoChiave(std::get<0>(chiave)) +
                        ", NUMERO_CARTELLA " + testoChiave(std::get<1>(chiave)) + ", AUTOID " +
                        testoChiave(std::get<2>(chiave)) + " (numero " + std::to_string(n) + ")";
            aggiorna.execute();
            if (const auto id = intero(dep.valueAt(r, 0)))
                dati.emplace_back(*id, n);
            if (rinumerati++ == 0)
                primoDato = n;
            ultimoDato = n;
        }
        movimento = "nella conferma dei numeri";
        tr->commitRetaining();
    } catch (const std::exception& e) {
        // The transaction stays open for the movements query; only this run's updates go.
        try {
            tr->rollbackRetaining();
        } catch (const EDatabaseError&) {
            // Whatever the engine did not take back, it never committed either.
        }
        const auto* db = dynamic_cast<const EDatabaseError*>(&e);
        const std::string causa = db ? causaErroreDatabase(*db) : std::string();
        EDatabaseError errore(luogoLetto +
                                  ": numerazione dei depositi annullata, nessun numero "
                                  "è stato cambiato. Errore " +
                                  movimento + ": " + (causa.empty() ? "" : causa + ". Dettagli: ") +
                                  e.what(),
                              db ? db->codici : std::vector<long>{}, db ? db->erroreSistema : 0);
        errore.conLuogo = true;
        throw errore;
    }
    // The tab shows what the database now holds: the new number and the reference built from
    // it, as the next reading would. Rows are found by RecId, since a tab ordered by number
    // moves them as they change.
    const int fNumero = dep.fieldIndex("numero");
    const int fPartita = dep.fieldIndex("partita");
    const int fData = dep.fieldIndex("data");
    for (const auto& [id, numero] : dati) {
        for (int r = 0; r < dep.RecordCount(); ++r) {
            if (intero(dep.valueAt(r, 0)) != id)
                continue;
            const Value data = dep.valueAt(r, fData);
            dep.setValueAt(r, fNumero, numero);
            if (const auto* d = std::get_if<TDateTime>(&data)) {
                const int riga = dep.RecNo();
                dep.setValueAt(riga, fPartita, PartitaDeposito(*d, std::to_string(numero)));
            }
            break;
        }
    }
    if (rinumerati == 0)
        operatore().showMessage("Nessun deposito rinumerato: nel periodo non ci sono depositi "
                                "del database letto per ultimo.");
    else
        operatore().showMessage(
            std::to_string(rinumerati) +
            (rinumerati == 1 ? " deposito rinumerato" : " depositi rinumerati") + ", da " +
            std::to_string(primoDato) + " a " + std::to_string(ultimoDato));
}

} // namespace ledrix
