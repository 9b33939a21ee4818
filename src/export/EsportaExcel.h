#pragma once

#include "export/xls/XlsWorkbook.h"

#include <string>
#include <vector>

namespace ledrix {

class Operator;
class TDataModule1;
class TMemTable;

// One column of a tab as the workbook shows it.
struct ExcelColumn {
    std::string field;
    std::string caption;
    int width = 0; // pixels; 0 = default
};

// One tab of the review: its caption names the file, its visible columns fill the sheet.
struct ExcelTab {
    std::string caption;
    const TMemTable* table = nullptr;
    std::vector<ExcelColumn> columns;
};

// The sheet of one tab: the captions as the first row, then every row of the table in table
// order; whole numbers and amounts as numbers, dates as dates, null fields empty.
xls::XlsSheet foglioExcel(const ExcelTab& tab);

// "Esporta Excel": creates the export folder `cartella` with its parents ("Cartella non
// raggiungibile" when that fails, and nothing is written), writes each tab as
// `cartella` + caption + ".xls", replacing an existing file, then shows
// "Esportazione Excel Terminata". A file that cannot be written throws EFileError.
void EsportaExcel(const std::string& cartella, const std::vector<ExcelTab>& tabs, Operator& op);

// The same over the data module's review tabs with their standard columns, into the export
// folder of the settings (or `cartella`, ending with its separator); messages go to the data
// module's operator.
void EsportaExcel(TDataModule1& dm);
void EsportaExcel(TDataModule1& dm, const std::string& cartella);

} // namespace ledrix
