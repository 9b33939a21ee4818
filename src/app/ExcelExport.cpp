#include "app/ExcelExport.h"

#include "app/QtOperator.h"
#include "config/TConfigurazione.h"
#include "export/EsportaExcel.h"
#include "widgets/GridView.h"
#include "widgets/ReviewGrid.h"

#include <QHeaderView>

#include <vector>

namespace ledrix {

namespace {

// The tab as the operator sees it: shown columns in their on-screen order, with the
// captions and widths of the view (the column chooser and moved headers count).
ExcelTab tabOf(const GridView& view) {
    ExcelTab tab;
    tab.caption = view.caption().toStdString();
    tab.table = &view.table();
    const GridTableView* tv = view.tableView();
    const QHeaderView* header = tv->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < 0 || column >= view.columnCount() || !view.isColumnShown(column))
            continue;
        tab.columns.push_back({view.fieldOfColumn(column), view.columnCaption(column).toStdString(),
                               tv->columnWidth(column)});
    }
    return tab;
}

} // namespace

void EsportaGrigliaExcel(ReviewGrid& grid, const TConfigurazione& config, Operator& op) {
    grid.postPendingEdits();
    std::vector<ExcelTab> tabs;
    for (int i = 0; i < grid.viewCount(); ++i)
        tabs.push_back(tabOf(*grid.view(i)));
    EsportaExcel(config.CartellaEsportazione(), tabs, op);
}

void EsportaGrigliaExcel(ReviewGrid& grid, const TConfigurazione& config) {
    QtOperator op(grid.window());
    EsportaGrigliaExcel(grid, config, op);
}

} // namespace ledrix
