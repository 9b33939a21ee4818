#pragma once

#include "widgets/GridDefs.h"

// moc cannot parse the C++20 standard headers that the core pulls in.
#ifndef Q_MOC_RUN
#include "tables/MemTable.h"
#endif

#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string_view>

class QMenu;
class QAbstractItemModel;

namespace ledrix {

class MemTableModel;
class DetailFilterModel;
class FooterBar;
class TMemTable;

// The table view of a grid view; lets the owner post an edit that is still open. A stray
// Space does not open a cell (Enter would then save it blank).
class GridTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::edit;
    using QTableView::QTableView;
    void postPendingEdit();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
};

// The column header of a grid view: an upward arrow for an ascending order, as common
// programs show it (Qt's own header draws it the other way round).
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}
    // The arrow that the header draws on `logicalIndex`.
    QStyleOptionHeader::SortIndicator arrowOf(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
};

// One view of the review grid: a table view bound live to a working table, with its hidden
// columns, footer summaries, sort indicator, row deletion (row insertion from the context
// menu only), a column chooser, the cells corrected by hand marked and undoable with Ctrl+Z,
// and, for a master table, its detail rows underneath.
class GridView : public QWidget {
    Q_OBJECT
public:
    explicit GridView(const ViewDef& def, QWidget* parent = nullptr);
    ~GridView() override;

    const QString& caption() const { return caption_; }
    TMemTable& table() const;
    GridTableView* tableView() const { return view_; }
    MemTableModel* model() const { return model_.get(); }
    GridView* detailView() const { return detail_; }

    int columnCount() const;
    int columnOf(std::string_view field) const; // -1 when the view has no such column
    std::string fieldOfColumn(int column) const;
    QString columnCaption(int column) const;
    bool isColumnShown(int column) const;
    void setColumnShown(int column, bool shown);
    // Checkable actions, one per column: the column chooser (header context menu).
    std::unique_ptr<QMenu> columnChooserMenu();

    // Widens each shown column to fit its header, its widest value and its footer; the
    // widths the view was given stay as minimums, and the operator may still resize.
    void fitColumns();
    // The width the view was given for a column (the default when none was).
    int minimumColumnWidth(int column) const;
    FooterBar* footerBar() const { return footer_; }

    // Footer text under a column ("" when it has no summary or the footer is not shown).
    QString footerText(int column) const;
    bool footerShown() const { return footerShown_; }

    // The header-click handler of every column (hidden ones too): a column clicked for the
    // first time sorts ascending, a second click on it descending, a third ascending again.
    void cxColHeaderClick(int column);
    // The indicator shown on the header: nullopt when none.
    std::optional<Qt::SortOrder> sortIndicator(int column) const;

    // Row commands on the current row of the view (in table order of the shown rows).
    void insertRow();
    void deleteRow();            // asks for confirmation first
    int currentTableRow() const; // -1 when none
    void setCurrentTableRow(int row);

    void postPendingEdit();

    // Cells corrected by hand (detail rows included) since the last clearEdits.
    int editedCells() const;
    // Forgets the corrections: their marks and their undo (a new reading replaced the rows).
    void clearEdits();
    // Puts back the value the last correction replaced; false when there is none left.
    bool undoLastEdit();
    // Rows drawn as needing the operator's attention.
    void setRowAttention(std::function<bool(int tableRow)> attention);

signals:
    // An error of a command of the view, for the window's error display.
    void errorRaised(const QString& message);

private:
    GridView(TMemTable& table, const std::vector<TabColumn>& columns, bool readOnly,
             std::unique_ptr<DetailFilterModel> filter, QWidget* parent);
    void build(TMemTable& table, const std::vector<TabColumn>& columns, bool readOnly);
    void setupActions(bool readOnly);
    void recomputeFooter() const;
    int tableRowOf(const QModelIndex& viewIndex) const;
    void masterRowChanged();
    void guarded(const std::function<void()>& f);
    void fitColumn(int column);
    // After a refused cell value: the message, then the cell open again with what was typed.
    void presentRejection(const QString& message, int row, int column, const QString& typed);

    struct CellEdit {
        std::int64_t recId;
        int field;
        Value before;
    };

    QString caption_;
    std::unique_ptr<MemTableModel> model_;
    std::unique_ptr<DetailFilterModel> filter_; // detail views only
    QAbstractItemModel* shown_ = nullptr;       // the model the table view shows
    GridTableView* view_ = nullptr;
    FooterBar* footer_ = nullptr;
    GridView* detail_ = nullptr;
    std::vector<std::string> detailMasterFields_;

    std::vector<int> minWidths_;
    std::vector<TabSummary> summaries_;
    std::vector<CellEdit> undo_;
    bool footerShown_ = false;
    mutable bool footerDirty_ = true;
    mutable std::map<int, QString> footerTexts_;

    int indicatorColumn_ = -1;
    Qt::SortOrder indicatorOrder_ = Qt::AscendingOrder;
};

} // namespace ledrix
