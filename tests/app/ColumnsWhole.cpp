/*
 * Checks, column by column, that each shown column of a GridView is at least as wide as its
 * header's size hint and as each cell's delegate size hint plus the one-pixel grid line when the
 * grid is drawn. It also checks the footer text's fractional width rounded up plus
 * FooterBar::kTextPadding. Hidden columns are skipped, and each failure names the column caption
 * or the offending text.
 */
#include "app/ColumnsWhole.h"

#include "widgets/FooterBar.h"
#include "widgets/GridView.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>

#include <gtest/gtest.h>

#include <cmath>

namespace ledrix::test {

void expectEveryColumnWhole(const GridView& v) {
    SCOPED_TRACE(v.caption().toStdString());
    const QTableView* t = v.tableView();
    const QAbstractItemModel* m = t->model();
    const int gridLine = t->showGrid() ? 1 : 0;
    for (int c = 0; c < v.columnCount(); ++c) {
        if (!v.isColumnShown(c))
            continue;
        const int width = t->columnWidth(c);
        EXPECT_GE(width, t->horizontalHeader()->sectionSizeHint(c))
            << v.columnCaption(c).toStdString();
        for (int r = 0; r < m->rowCount(); ++r) {
            const QModelIndex cell = m->index(r, c);
            EXPECT_GE(width, t->sizeHintForIndex(cell).width() + gridLine)
                << v.columnCaption(c).toStdString() << ": " << cell.data().toString().toStdString();
        }
        const QString footer = v.footerText(c);
        // The footer is checked only when it has text and the view has a footer bar.
        if (!footer.isEmpty() && v.footerBar()) {
            const qreal text = QFontMetricsF(v.footerBar()->font()).horizontalAdvance(footer);
            EXPECT_GE(width, std::ceil(text) + FooterBar::kTextPadding) << footer.toStdString();
        }
    }
}

} // namespace ledrix::test
