/*
 * Turns review tabs into .xls workbooks, one file per tab. The data-module overloads collect each
 * tab's visible columns from TabViews and pass them on. The folder overload makes sure the folder
 * exists, has foglioExcel turn each table into a sheet of typed cells, and saves each sheet as its
 * own workbook.
 */
#include "export/EsportaExcel.h"

#include "data/TDataModule1.h"
#include "data/TabViews.h"
#include "platform/Operator.h"
#include "tables/MemTable.h"

#include <filesystem>
#include <system_error>
#include <type_traits>

namespace ledrix {

namespace {

// The string's bytes go into a u8string, so the path reads them as UTF-8 whatever the locale.
std::filesystem::path utf8Path(const std::string& s) {
    return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

// Empty for null, text for strings, a plain number for int64, an amount for Currency; the
// remaining alternative is the number from value(), shown as a date-time for DateTime fields and
// as a date otherwise.
xls::Cell cellOf(const Value& v, FieldType type) {
    return std::visit(
        [type](const auto& x) -> xls::Cell {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return std::monostate{};
            else if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, std::int64_t>)
                return xls::NumberCell{static_cast<double>(x), xls::NumberFormat::General};
            else if constexpr (std::is_same_v<T, Currency>)
                return xls::NumberCell{x.toDouble(), xls::NumberFormat::Amount};
            else
                return xls::NumberCell{x.value(), type == FieldType::DateTime
                                                      ? xls::NumberFormat::DateTime
                                                      : xls::NumberFormat::Date};
        },
        v);
}

bool folderReady(const std::filesystem::path& folder) {
    std::error_code ec;
    // Errors are ignored here and an existing folder is no error; success is judged only by
    // whether a directory is there afterwards.
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec);
}

} // namespace

xls::XlsSheet foglioExcel(const ExcelTab& tab) {
    xls::XlsSheet sheet(tab.caption);
    const TMemTable& table = *tab.table;
    std::vector<int> fields;
    std::vector<xls::Cell> captions;
    for (std::size_t c = 0; c < tab.columns.size(); ++c) {
        const ExcelColumn& col = tab.columns[c];
        // fieldIndex is negative for a field the table lacks; that column then gets empty cells in
        // every row, while its caption still appears.
        fields.push_back(table.fieldIndex(col.field));
        // An empty caption falls back to the field name.
        captions.emplace_back(col.caption.empty() ? col.field : col.caption);
        sheet.setColumnWidth(static_cast<int>(c), col.width);
    }
    sheet.appendRow(std::move(captions));
    for (int r = 0; r < table.RecordCount(); ++r) {
        std::vector<xls::Cell> cells;
        cells.reserve(fields.size());
        for (const int f : fields)
            cells.push_back(f < 0 ? xls::Cell{}
                                  : cellOf(table.valueAt(r, f), table.fields()[f].type));
        sheet.appendRow(std::move(cells));
    }
    return sheet;
}

void EsportaExcel(const std::string& cartella, const std::vector<ExcelTab>& tabs, Operator& op) {
    const std::filesystem::path folder = utf8Path(cartella);
    if (!folderReady(folder)) {
        op.showMessage("Cartella non raggiungibile");
        return;
    }
    for (const ExcelTab& tab : tabs) {
        xls::XlsWorkbook book;
        book.addSheet(foglioExcel(tab));
        // One workbook per tab, named after its caption; two tabs with the same caption write the
        // same file, and the later one remains.
        book.saveAs(folder / utf8Path(tab.caption + ".xls"));
    }
    op.showMessage("Esportazione Excel Terminata");
}

void EsportaExcel(TDataModule1& dm) {
    // The configured export folder stands in for cartella.
    EsportaExcel(dm, dm.configurazione->CartellaEsportazione());
}

void EsportaExcel(TDataModule1& dm, const std::string& cartella) {
    std::vector<ExcelTab> tabs;
    for (const TabView& view : TabViews(dm.tabelle)) {
        // The table pointer is taken from the view as it is; columns follow visibleColumns' order.
        ExcelTab tab{view.caption, view.table, {}};
        for (const TabColumn& c : view.visibleColumns())
            tab.columns.push_back({c.field, c.shownCaption(), c.width});
        tabs.push_back(std::move(tab));
    }
    EsportaExcel(cartella, tabs, dm.operatore());
}

} // namespace ledrix
