/*
 * Runs the movement extraction over every practice database in the connection list and returns an
 * EsitoEstrazione with its warnings, skipped databases, row origins and period. It empties the
 * staging memory tables and reads the comune-to-province table through the configuration
 * connection. It then runs one EstrazioneDatabase per database in list order, all sharing `aperti`
 * and the warnings list. ConnessioneConfigurazione opens that connection when constructed and
 * releases it through chiudi(), or through its destructor on error.
 */
#include "data/TDataModule1.h"
#include "extract/EstrazioneDatabase.h"
#include "extract/Passi.h"
#include "extract/TestiQuery.h"
#include "firebird/ErroriDatabase.h"
#include "tables/TableGuards.h"

namespace ledrix {

namespace {

// The configuration connection is let go when the extraction ends, also on error.
class ConnessioneConfigurazione {
public:
    // Connects, sets the default database and starts the transaction only where each is not
    // already done, all inside conLuogo with the configuration's place name.
    explicit ConnessioneConfigurazione(TDataModule1& dm) : dm_(dm) {
        conLuogo(dm_.connessioni.luogoConfigurazione(), [this] {
            if (!dm_.connessioni.IBDatabaseConfig.connected())
                dm_.connessioni.IBDatabaseConfig.connect();
            if (!dm_.connessioni.IBTransactionConfig.defaultDatabase())
                dm_.connessioni.IBTransactionConfig.setDefaultDatabase(
                    &dm_.connessioni.IBDatabaseConfig);
            if (!dm_.connessioni.IBTransactionConfig.inTransaction())
                dm_.connessioni.IBTransactionConfig.start();
        });
    }
    // Runs only if chiudi() was not called, and swallows any exception so that closing during
    // unwinding cannot replace the error in flight.
    ~ConnessioneConfigurazione() {
        if (aperta_) {
            try {
                chiudi();
            } catch (...) {
            }
        }
    }
    void chiudi() {
        // Cleared first so that a throw inside chiudi() does not make the destructor try again.
        aperta_ = false;
        dm_.IBDataSetComuni.close();
        dm_.connessioni.IBDatabaseConfig.disconnect();
    }
    ConnessioneConfigurazione(const ConnessioneConfigurazione&) = delete;
    ConnessioneConfigurazione& operator=(const ConnessioneConfigurazione&) = delete;

private:
    TDataModule1& dm_;
    bool aperta_ = true;
};

// A value that does not hold an integer counts as 0.
std::int64_t interoDi(const Value& v) {
    const auto* n = std::get_if<std::int64_t>(&v);
    return n ? *n : 0;
}

TabellaComuni leggiComuni(TDataModule1& dm) {
    // The comuni dataset is closed later by ConnessioneConfigurazione::chiudi, not here.
    return conLuogo(dm.connessioni.luogoConfigurazione(), [&dm] {
        FbQuery& q = dm.IBDataSetComuni;
        q.setDatabase(&dm.connessioni.IBDatabaseConfig);
        q.setTransaction(&dm.connessioni.IBTransactionConfig);
        q.setSQL(sql::Comuni);
        q.open();
        TabellaComuni comuni;
        const int colComune = q.fieldIndex("COMUNE");
        const int colProvincia = q.fieldIndex("PROVINCIA");
        for (; !q.eof(); q.next())
            comuni.emplace(q.asString(colComune), q.asString(colProvincia));
        return comuni;
    });
}

} // namespace

EsitoEstrazione TDataModule1::estraiMovimenti(TDateTime dataDa, TDateTime DataAl) {
    // The rows of an earlier run go first, so that no database that fails to open, the
    // configuration's included, leaves them standing as if this run had read them.
    for (TMemTable* t :
         {&tabelle.dxMemDataAnagr, &tabelle.dxMemDataAnagrMancanti, &tabelle.dxMemDataFatture,
          &tabelle.dxMemDataFtPartAperte, &tabelle.dxMemDataPagPartAperte,
          &tabelle.dxMemDataDepositi, &tabelle.dxMemDataPagamenti, &tabelle.dxMemDataRicavi}) {
        t->Close();
        t->Open();
    }

    operatore().step(passo::Comuni, 0, 0);
    ConnessioneConfigurazione configurazioneAperta(*this);
    const TabellaComuni comuni = leggiComuni(*this);

    EsitoEstrazione esito;
    const DisplaySuspension sospensione{
        &tabelle.dxMemDataAnagr,        &tabelle.dxMemDataFatture, &tabelle.dxMemDataDepositi,
        &tabelle.dxMemDataPagamenti,    &tabelle.dxMemDataRicavi,  &tabelle.dxMemDataFtPartAperte,
        &tabelle.dxMemDataPagPartAperte};
    try {
        EstrazioneDatabase::DatabaseAperti aperti;
        for (std::size_t i = 0; i < connessioni.listDB.size(); ++i) {
            // `aperti` persists across the loop, so each database's extraction sees those opened
            // before it.
            EstrazioneDatabase database(*this, i, dataDa, DataAl, comuni, aperti, esito.avvisi);
            conLuogo(connessioni.luogoPratica(i), [&database] { database.esegui(); });
            // Called after every database, skipped or not, on the five tables whose rows it
            // tracks.
            esito.origineRighe.fineDatabase(
                {&tabelle.dxMemDataAnagr, &tabelle.dxMemDataFatture, &tabelle.dxMemDataDepositi,
                 &tabelle.dxMemDataPagamenti, &tabelle.dxMemDataRicavi});
            if (database.saltato()) {
                ++esito.databaseSaltati;
                esito.avvisi.push_back(connessioni.luogoPratica(i) +
                                       " lasciato fuori: pagamenti non associati a fatture");
            }
        }
    } catch (...) {
        // The next extraction starts from an empty staging table; a half-read database
        // leaves nothing behind in it.
        tabelle.IBDataSetExport.Close();
        throw;
    }
    // Closed explicitly on success, so any error from closing reaches the caller.
    configurazioneAperta.chiudi();
    const int iNumero = tabelle.dxMemDataPagamenti.fieldIndex("numero");
    // Maps column 0 of each payment row to its numero; a later row with the same column 0 value
    // overwrites the earlier one.
    for (int r = 0; r < tabelle.dxMemDataPagamenti.RecordCount(); ++r)
        esito.fatturaIncassoLetta[interoDi(tabelle.dxMemDataPagamenti.valueAt(r, 0))] =
            interoDi(tabelle.dxMemDataPagamenti.valueAt(r, iNumero));
    // Only the date parts are kept, so times of day in the bounds do not show in the result.
    esito.periodo = {dataDa.datePart(), DataAl.datePart()};
    return esito;
}

} // namespace ledrix
