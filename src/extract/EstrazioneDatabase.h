#pragma once

#include "data/Firebird.h"
#include "data/MemTable.h"
#include "platform/DateTime.h"

#include <cstddef>
#include <string>
#include <unordered_map>

namespace ledrix {

class TDataModule1;

// Municipality name -> province code, read once per extraction (first row of a name wins).
using TabellaComuni = std::unordered_map<std::string, std::string>;

// One practice database's turn in an extraction. The statements that run once per movement
// (the invoice lookup of a receipt, the balance and the payments of an open item) are
// prepared once here and reused for every movement of the database.
class EstrazioneDatabase {
public:
    EstrazioneDatabase(TDataModule1& dm, std::size_t indice, TDateTime dataDa, TDateTime dataAl,
                       const TabellaComuni& comuni);
    EstrazioneDatabase(const EstrazioneDatabase&) = delete;
    EstrazioneDatabase& operator=(const EstrazioneDatabase&) = delete;

    // The steps of one database: connect, question, staging, fiscal-code check, customers
    // and movements, incomplete-customer dialog, daily revenue.
    void esegui();

    FbQuery& querySaldo() { return saldo_; }
    FbQuery& queryPagamenti() { return pagamenti_; }

private:
    bool confermaPagamentiSenzaNumero();
    void riempiStaging();
    void smistaMovimenti();
    void ricaviGiornalieri();

    TDataModule1& dm_;
    std::size_t indice_;
    TDateTime dataDa_, dataAl_;
    const TabellaComuni& comuni_;
    FbConnection& db_;
    FbTransaction& tr_;
    FbQuery lookupFattura_;
    FbQuery saldo_;
    FbQuery pagamenti_;
};

} // namespace ledrix
