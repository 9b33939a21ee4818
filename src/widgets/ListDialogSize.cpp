#include "widgets/ListDialogSize.h"

#include "widgets/GridView.h"
#include "widgets/Placement.h"

#include <QDialog>
#include <QHeaderView>
#include <QLayout>
#include <QScrollBar>

namespace ledrix {

void ListDialogSize::open(QDialog& dialog, const GridView& grid) {
    if (dialog.layout())
        dialog.layout()->activate();
    QSize want;
    if (operator_) {
        want = *operator_;
    } else {
        // Everything around the rows (header, footer, counters, buttons, margins) stays as it
        // is; the rows' area grows to hold every shown column and every row.
        const QTableView* t = grid.tableView();
        const QSize around = dialog.size() - t->viewport()->size();
        const QSize rows(
            t->horizontalHeader()->length() + t->verticalScrollBar()->sizeHint().width(),
            t->verticalHeader()->length() + t->horizontalScrollBar()->sizeHint().height());
        want = (around + rows).expandedTo(least_);
    }
    want = want.expandedTo(dialog.minimumSize()).boundedTo(roomOnScreen(dialog));
    dialog.resize(want);
    opened_ = dialog.size();
    centreOnMainWindow(dialog);
}

void ListDialogSize::close(const QDialog& dialog) {
    if (dialog.size() != opened_)
        operator_ = dialog.size();
}

} // namespace ledrix
