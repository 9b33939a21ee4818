#pragma once

#include "extract/DocumentiCollegati.h"
#include "firebird/Firebird.h"
#include "platform/DateTime.h"
#include "tables/MemTable.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ledrix {

class TDataModule1;

// Municipality name -> province code, read once per extraction (first row of a name wins).
using TabellaComuni = std::unordered_map<std::string, std::string>;

// One practice database's turn in an extraction. The documents linked to its movements (the
// invoice of a receipt, the balance and the payments of an open item) are read in blocks
// before the movements are sorted, or by statements prepared once here and reused for every
// movement (TDataModule1::letturaDocumenti); the split of the movements asks them.
class EstrazioneDatabase {
public:
    // The file each database of this run opened, as its engine names it, with the database's
    // index in listDB.
    using DatabaseAperti = std::vector<std::pair<std::string, std::size_t>>;

    // `aperti`: the databases read before this one in the same run; `avvisi`: the warnings of
    // the extraction, which this database's add to.
    EstrazioneDatabase(TDataModule1& dm, std::size_t indice, TDateTime dataDa, TDateTime dataAl,
                       const TabellaComuni& comuni, DatabaseAperti& aperti,
                       std::vector<std::string>& avvisi);
    EstrazioneDatabase(const EstrazioneDatabase&) = delete;
    EstrazioneDatabase& operator=(const EstrazioneDatabase&) = delete;

    // The steps of one database: connect, question, staging, fiscal-code check, customers
    // and movements, incomplete-customer dialog, daily revenue.
    void esegui();

    // The operator chose to leave the database out (receipts without an invoice number).
    bool saltato() const { return saltato_; }

private:
    // Refuses a database that an earlier line of [File] already opened under another name
    // (an alias of the server, another name of this machine).
    void controllaGiaAperto();
    bool confermaPagamentiSenzaNumero();
    // `letti`: the movements that the movements' join read.
    void confermaMovimentiSenzaAnagrafica(int letti);
    void riempiStaging();
    void caricaDocumenti();
    void smistaMovimenti();

    TDataModule1& dm_;
    std::size_t indice_;
    TDateTime dataDa_, dataAl_;
    const TabellaComuni& comuni_;
    DatabaseAperti& aperti_;
    std::vector<std::string>& avvisi_;
    FbConnection& db_;
    FbTransaction& tr_;
    DocumentiCollegati documenti_;
    bool saltato_ = false;
};

} // namespace ledrix
