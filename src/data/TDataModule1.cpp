// Creation and destruction of the data module: settings, connection set, working tables.
#include "data/TDataModule1.h"

#include <utility>

namespace ledrix {

TDataModule1::TDataModule1(std::filesystem::path configIni, Operator& op)
    // Settings first: the connections are built from the same file.
    : configurazione(std::make_unique<TConfigurazione>(configIni)), connessioni(configIni),
      configPath_(std::move(configIni)), operator_(&op) {
    IBDataSetComuni.setDatabase(&connessioni.IBDatabaseConfig);
    IBDataSetComuni.setTransaction(&connessioni.IBTransactionConfig);
    IBDataSetComuni.setSQL("select * from COMUNI");
    for (FbQuery* q : {&IBDataSetExportDB, &IBDataSetExportRicavi, &IBDataSetExportRicaviNC}) {
        q->setDatabase(&connessioni.IBDatabasePaz);
        q->setTransaction(&connessioni.IBTransactionPaz);
    }
}

TDataModule1::~TDataModule1() = default;

} // namespace ledrix
