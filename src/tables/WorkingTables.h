#pragma once

#include "tables/MemTable.h"

#include <vector>

namespace ledrix {

// Definitions of the working tables that the data module owns: fields after RecId, in order,
// with type and width, and the sort field.
TableDef tableDxMemDataAnagr();
TableDef tableDxMemDataFatture();
TableDef tableDxMemDataDepositi();
TableDef tableDxMemDataPagamenti();
TableDef tableDxMemDataRicavi();
TableDef tableDxMemDataFtPartAperte();
TableDef tableDxMemDataPagPartAperte();
TableDef tableDxMemDataAnagrMancanti();
TableDef tableIBDataSetExport();
TableDef tableDxMemDataCodFisc();

// All of them, in the order above.
std::vector<TableDef> allWorkingTables();

} // namespace ledrix
