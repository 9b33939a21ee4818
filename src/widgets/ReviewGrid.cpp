/*
 * Holds a QTabWidget of GridView pages and also keeps its own list of the views in the order they
 * were added. The loops that fit columns, count, clear or post edits therefore visit every view in
 * tab order, whether or not its tab is shown. Each added view's errorRaised is relayed through the
 * grid's own signal, so a caller connects once to the grid instead of to each view.
 */
#include "widgets/ReviewGrid.h"

#include "widgets/GridView.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace ledrix {

ReviewGrid::ReviewGrid(QWidget* parent) : QWidget(parent), tabs_(new QTabWidget(this)) {
    tabs_->setTabPosition(QTabWidget::North);
    tabs_->setDocumentMode(true);
    // A grid of one view (the dialogs) shows no tab.
    tabs_->setTabBarAutoHide(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
}

GridView* ReviewGrid::addView(const ViewDef& def) {
    auto* v = new GridView(def, tabs_);
    // addTab appends, so while tabs are added only here a tab's index equals the view's place in
    // views_, which view(int) and isTabShown rely on.
    const int index = tabs_->addTab(v, QString::fromStdString(def.caption));
    // A hidden tab still holds its page, so the view stays reachable by index and caption.
    tabs_->setTabVisible(index, def.tabVisible);
    connect(v, &GridView::errorRaised, this, &ReviewGrid::errorRaised);
    views_.push_back(v);
    return v;
}

GridView* ReviewGrid::view(const QString& caption) const {
    // Linear search by caption; when two views share a caption the first one added wins.
    for (GridView* v : views_)
        if (v->caption() == caption)
            return v;
    return nullptr;
}

bool ReviewGrid::isTabShown(int index) const {
    return tabs_->isTabVisible(index);
}

void ReviewGrid::setActiveView(int index) {
    tabs_->setCurrentIndex(index);
}

GridView* ReviewGrid::activeView() const {
    // qobject_cast yields nullptr when there is no current tab or its page is not a GridView.
    return qobject_cast<GridView*>(tabs_->currentWidget());
}

void ReviewGrid::fitColumns() {
    for (GridView* v : views_)
        v->fitColumns();
}

int ReviewGrid::editedCells() const {
    int n = 0;
    for (const GridView* v : views_)
        n += v->editedCells();
    return n;
}

void ReviewGrid::clearEdits() {
    for (GridView* v : views_)
        v->clearEdits();
}

void ReviewGrid::postPendingEdits() {
    for (GridView* v : views_)
        v->postPendingEdit();
}

} // namespace ledrix
