#pragma once

#include "widgets/GridDefs.h"

#include <QWidget>

#include <vector>

class QTabWidget;

namespace ledrix {

class GridView;

// The tabbed review grid: tabs above, one view per working table. Used by the main window
// and by both fiscal-code dialogs.
class ReviewGrid : public QWidget {
    Q_OBJECT
public:
    explicit ReviewGrid(QWidget* parent = nullptr);

    GridView* addView(const ViewDef& def);
    int viewCount() const { return static_cast<int>(views_.size()); }
    GridView* view(int index) const { return views_.at(static_cast<std::size_t>(index)); }
    GridView* view(const QString& caption) const; // nullptr when absent
    QTabWidget* tabs() const { return tabs_; }
    bool isTabShown(int index) const;
    void setActiveView(int index);
    GridView* activeView() const;
    // Posts any open cell edit of every view.
    void postPendingEdits();
    // Cells corrected by hand in every view since the last clearEdits.
    int editedCells() const;
    // Forgets the corrections of every view (their marks and their undo).
    void clearEdits();
    // Fits the columns of every view to their contents (GridView::fitColumns).
    void fitColumns();

signals:
    void errorRaised(const QString& message);

private:
    QTabWidget* tabs_;
    std::vector<GridView*> views_;
};

} // namespace ledrix
