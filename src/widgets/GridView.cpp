/*
 * Builds a review grid over an in-memory table: a table view on a MemTableModel, optionally behind
 * a DetailFilterModel, with a footer of totals. When the definition has a detail, a nested detail
 * grid sits below it in a vertical splitter, and masterRowChanged passes the master's current row
 * values to the detail's filter. The model reports each edit to an undo stack of earlier cell
 * values, and edits it rejects come back through a queued connection that reopens the editor.
 * Sorting, undo, row insertion and deletion act on the table itself, and each first posts any open
 * editor. Footer totals are only marked dirty on model changes and are recomputed when a footer
 * text is next asked for.
 */
#include "widgets/GridView.h"

#include "platform/Errors.h"
#include "platform/Utf8.h"
#include "tables/MemTable.h"
#include "widgets/DetailFilterModel.h"
#include "widgets/FooterBar.h"
#include "widgets/MemTableModel.h"
#include "widgets/TextFit.h"
#include "widgets/UiPrompts.h"
#include "widgets/ValueText.h"

#include <QAction>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

namespace ledrix {

namespace {

// Used as the width of a column defined without one, and as its minimum when the columns are
// fitted.
constexpr int kDefaultColumnWidth = 80;

// Throws an Error naming the field when the table has no field of that name, so a wrong definition
// fails while the grid is being built.
int requireField(const TMemTable& table, const std::string& name) {
    const int i = table.fieldIndex(name);
    if (i < 0)
        throw Error("Campo «" + name + "» non trovato");
    return i;
}

} // namespace

// Builds the same style option the header paints with, so the returned arrow is the one drawn.
QStyleOptionHeader::SortIndicator GridHeader::arrowOf(int logicalIndex) const {
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    return opt.sortIndicator;
}

// Only the section that holds the indicator gets an arrow: ascending order shows SortUp,
// descending shows SortDown.
void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (!isSortIndicatorShown() || sortIndicatorSection() != logicalIndex)
        return;
    option->sortIndicator = sortIndicatorOrder() == Qt::AscendingOrder
                                ? QStyleOptionHeader::SortUp
                                : QStyleOptionHeader::SortDown;
}

// Only an open editor is handled: its text is written to the model before the editor closes, so
// the caller works on the committed value.
void GridTableView::postPendingEdit() {
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// A Space typed on a cell opens no editor; any other key still does under AnyKeyPressed.
bool GridTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (trigger == AnyKeyPressed && event && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space)
        return false;
    return QTableView::edit(index, trigger, event);
}

GridView::GridView(const ViewDef& def, QWidget* parent)
    : QWidget(parent), caption_(QString::fromStdString(def.caption)) {
    // These are set before build, because build reads footerShown_ to decide whether to create the
    // footer.
    summaries_ = def.footer;
    footerShown_ = def.footerShown;
    build(*def.table, def.columns, def.readOnly);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (def.detail) {
        std::vector<int> links;
        // Both fields of each link must exist. The master field's name is kept so that
        // masterRowChanged can read its value, and the detail field's index goes to the filter.
        for (const auto& [masterField, detailField] : def.detail->links) {
            requireField(*def.table, masterField);
            links.push_back(requireField(*def.detail->table, detailField));
            detailMasterFields_.push_back(masterField);
        }
        auto filter = std::make_unique<DetailFilterModel>(*def.detail->table, std::move(links));
        detail_ = new GridView(*def.detail->table, def.detail->columns, def.readOnly,
                               std::move(filter), this);
        auto* split = new QSplitter(Qt::Vertical, this);
        auto* top = new QWidget(split);
        auto* topLayout = new QVBoxLayout(top);
        topLayout->setContentsMargins(0, 0, 0, 0);
        topLayout->setSpacing(0);
        topLayout->addWidget(view_);
        if (footer_)
            topLayout->addWidget(footer_);
        split->addWidget(top);
        split->addWidget(detail_);
        layout->addWidget(split);
        connect(detail_, &GridView::errorRaised, this, &GridView::errorRaised);
        // Called once after wiring, so the detail starts filtered to the current master row, or
        // shows nothing when there is none.
        connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this] { masterRowChanged(); });
        connect(model_.get(), &QAbstractItemModel::modelReset, this,
                [this] { masterRowChanged(); });
        masterRowChanged();
    } else {
        layout->addWidget(view_);
        if (footer_)
            layout->addWidget(footer_);
    }
    // Headers whole from the start, before any reading fills the table.
    fitColumns();
}

// Builds the detail grid: filter_ is set before build, so build puts the filter between the model
// and the view. This grid has no footer and no detail.
GridView::GridView(TMemTable& table, const std::vector<TabColumn>& columns, bool readOnly,
                   std::unique_ptr<DetailFilterModel> filter, QWidget* parent)
    : QWidget(parent), filter_(std::move(filter)) {
    build(table, columns, readOnly);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
}

GridView::~GridView() {
    // The view must let go of the models before they go.
    if (view_)
        view_->setModel(nullptr);
}

void GridView::build(TMemTable& table, const std::vector<TabColumn>& columns, bool readOnly) {
    std::vector<int> fields;
    std::vector<QString> captions;
    bool hasRecId = false;
    for (const TabColumn& c : columns) {
        const int f = requireField(table, c.field);
        // Field 0 is always in the model. If no column shows it, it is appended as a last, hidden
        // column with an empty caption.
        hasRecId = hasRecId || f == 0;
        fields.push_back(f);
        captions.push_back(QString::fromStdString(c.caption));
    }
    if (!hasRecId) {
        fields.push_back(0);
        captions.emplace_back();
    }
    model_ = std::make_unique<MemTableModel>(table, fields);
    model_->setCaptions(captions);
    model_->setReadOnly(readOnly);
    // Shown once the editor has closed, so that the message box does not take the focus from
    // an editor that would then commit the same text again.
    connect(model_.get(), &MemTableModel::editRejected, this, &GridView::presentRejection,
            Qt::QueuedConnection);
    // Each edit pushes the cell's earlier value onto undo_ and counts the cell once more in the
    // model's edit marks; undoLastEdit counts it back with -1.
    model_->setEditRecorder([this](std::int64_t recId, int field, const Value& before) {
        undo_.push_back({recId, field, before});
        model_->markEdited(recId, field, +1);
    });

    // shown_ is what the view shows: the filter when there is one, otherwise the model. Its row
    // numbers must be mapped before they are used as table rows.
    shown_ = model_.get();
    if (filter_) {
        filter_->setSourceModel(model_.get());
        shown_ = filter_.get();
    }

    view_ = new GridTableView(this);
    view_->setHorizontalHeader(new GridHeader(view_));
    view_->setModel(shown_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // A read-only grid opens no editor by any trigger.
    view_->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked |
                                          QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed);
    view_->setWordWrap(false);
    // Tab and Shift+Tab move to the window's other controls, not from cell to cell.
    view_->setTabKeyNavigation(false);
    view_->setAlternatingRowColors(true);
    // Fixed row heights keep a view of 100,000 rows as quick as one of ten.
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->hide();

    QHeaderView* h = view_->horizontalHeader();
    h->setSectionsClickable(true);
    h->setSectionsMovable(true);
    h->setSortIndicatorShown(true);
    // The indicator starts hidden (section -1), and a click can clear it again.
    h->setSortIndicatorClearable(true);
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setDefaultSectionSize(kDefaultColumnWidth);
    // A header click sorts the table itself through cxColHeaderClick, rather than the view.
    connect(h, &QHeaderView::sectionClicked, this, [this](int col) { cxColHeaderClick(col); });
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        columnChooserMenu()->exec(view_->horizontalHeader()->mapToGlobal(pos));
    });

    // minWidths_ runs parallel to the model's columns: the defined width, or the default. The
    // extra last entry covers the appended field-0 column.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        minWidths_.push_back(columns[i].width > 0 ? columns[i].width : kDefaultColumnWidth);
        if (columns[i].width > 0)
            view_->setColumnWidth(static_cast<int>(i), columns[i].width);
        view_->setColumnHidden(static_cast<int>(i), !columns[i].visible);
    }
    minWidths_.push_back(kDefaultColumnWidth);
    if (!hasRecId)
        view_->setColumnHidden(static_cast<int>(columns.size()), true);

    // Model changes only mark the texts dirty and repaint; recomputeFooter runs when the footer's
    // paint next calls footerText.
    if (footerShown_) {
        footer_ = new FooterBar(
            view_, [this](int col) { return footerText(col); }, this);
        const auto dirty = [this] {
            footerDirty_ = true;
            footer_->update();
        };
        connect(model_.get(), &QAbstractItemModel::modelReset, this, dirty);
        connect(model_.get(), &QAbstractItemModel::rowsInserted, this, dirty);
        connect(model_.get(), &QAbstractItemModel::rowsRemoved, this, dirty);
        connect(model_.get(), &QAbstractItemModel::dataChanged, this, dirty);
    }
    setupActions(readOnly);
}

void GridView::setupActions(bool readOnly) {
    view_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* chooser = new QAction(QStringLiteral("Scegli colonne..."), view_);
    connect(chooser, &QAction::triggered, this,
            [this] { columnChooserMenu()->exec(view_->mapToGlobal(QPoint(0, 0))); });
    if (readOnly) {
        view_->addAction(chooser);
        return;
    }
    // No key adds a row: an empty row would be exported as a movement of 30/12/1899.
    auto* insert = new QAction(QStringLiteral("Inserisci riga"), view_);
    // guarded turns any std::exception into errorRaised, so a failing action shows a message
    // instead of escaping the event loop.
    connect(insert, &QAction::triggered, this, [this] { guarded([this] { insertRow(); }); });
    auto* remove = new QAction(QStringLiteral("Elimina riga"), view_);
    remove->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // As widget shortcuts, Ctrl+Delete and Undo act only while the grid has focus.
    remove->setShortcutContext(Qt::WidgetShortcut);
    connect(remove, &QAction::triggered, this, [this] { guarded([this] { deleteRow(); }); });
    auto* undo = new QAction(QStringLiteral("Annulla correzione"), view_);
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetShortcut);
    connect(undo, &QAction::triggered, this, [this] { guarded([this] { undoLastEdit(); }); });
    auto* sep = new QAction(view_);
    sep->setSeparator(true);
    view_->addActions({undo, insert, remove, sep, chooser});
}

// row and column are in the model's coordinates and go through the filter. When the row is
// filtered out, or the view is hidden, only the error is sent.
void GridView::presentRejection(const QString& message, int row, int column, const QString& typed) {
    emit errorRaised(message);
    QModelIndex cell = model_->index(row, column);
    if (filter_)
        cell = filter_->mapFromSource(cell);
    if (!cell.isValid() || !view_->isVisible())
        return;
    // Back where the operator was typing, with the refused text to correct (Esc keeps the
    // value the cell had).
    view_->setFocus(Qt::OtherFocusReason);
    view_->setCurrentIndex(cell);
    view_->scrollTo(cell);
    view_->edit(cell);
    // Only a QLineEdit editor gets the rejected text back, selected so the next key replaces it.
    if (auto* editor = qobject_cast<QLineEdit*>(view_->indexWidget(cell))) {
        editor->setText(typed);
        editor->selectAll();
    }
}

// Includes the detail grid's edited cells.
int GridView::editedCells() const {
    return model_->editedCells() + (detail_ ? detail_->editedCells() : 0);
}

void GridView::clearEdits() {
    undo_.clear();
    model_->clearEdited();
    if (detail_)
        detail_->clearEdits();
}

bool GridView::undoLastEdit() {
    postPendingEdit();
    // Entries whose row has been deleted are dropped, and the loop goes on to the next one. At
    // most one edit is undone per call, and the result is false only when none could be undone.
    while (!undo_.empty()) {
        const CellEdit e = undo_.back();
        undo_.pop_back();
        const int row = model_->rowOfRecId(e.recId);
        if (row < 0)
            continue; // the row was deleted since
        // The earlier value is written straight into the table, then the cell's edit count is
        // lowered.
        table().setValueAt(row, e.field, e.before);
        model_->markEdited(e.recId, e.field, -1);
        // The cell the undo changed, where it now stands in the order.
        const int at = model_->rowOfRecId(e.recId);
        const int column = model_->columnOfField(e.field);
        if (at >= 0 && column >= 0) {
            QModelIndex cell = model_->index(at, column);
            if (filter_)
                cell = filter_->mapFromSource(cell);
            if (cell.isValid()) {
                view_->setCurrentIndex(cell);
                view_->scrollTo(cell);
            }
        }
        return true;
    }
    return false;
}

void GridView::setRowAttention(std::function<bool(int tableRow)> attention) {
    model_->setRowAttention(std::move(attention));
}

void GridView::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        emit errorRaised(QString::fromStdString(e.what()));
    }
}

TMemTable& GridView::table() const {
    return model_->table();
}

int GridView::columnCount() const {
    return model_->columnCount();
}

// Gives -1 when the table has no such field, or when no column shows it.
int GridView::columnOf(std::string_view field) const {
    const int f = table().fieldIndex(field);
    return f < 0 ? -1 : model_->columnOfField(f);
}

std::string GridView::fieldOfColumn(int column) const {
    return table().fields().at(model_->fieldOfColumn(column)).name;
}

QString GridView::columnCaption(int column) const {
    return model_->headerData(column, Qt::Horizontal).toString();
}

bool GridView::isColumnShown(int column) const {
    return !view_->isColumnHidden(column);
}

// A column shown with width 0 is fitted. The footer is repainted because it draws only visible
// columns.
void GridView::setColumnShown(int column, bool shown) {
    view_->setColumnHidden(column, !shown);
    if (shown && view_->columnWidth(column) == 0)
        fitColumn(column);
    if (footer_)
        footer_->update();
}

// A new menu is built for each call and freed by its unique_ptr after exec. Each toggle shows or
// hides its column at once.
std::unique_ptr<QMenu> GridView::columnChooserMenu() {
    auto menu = std::make_unique<QMenu>(QStringLiteral("Colonne"));
    for (int col = 0; col < columnCount(); ++col) {
        QAction* a = menu->addAction(columnCaption(col));
        a->setCheckable(true);
        a->setChecked(isColumnShown(col));
        connect(a, &QAction::toggled, this, [this, col](bool on) { setColumnShown(col, on); });
    }
    return menu;
}

int GridView::minimumColumnWidth(int column) const {
    const auto c = static_cast<std::size_t>(column);
    return c < minWidths_.size() ? minWidths_[c] : kDefaultColumnWidth;
}

// Hidden columns keep their widths; the detail grid fits its own columns.
void GridView::fitColumns() {
    for (int col = 0; col < columnCount(); ++col)
        if (isColumnShown(col))
            fitColumn(col);
    if (detail_)
        detail_->fitColumns();
}

void GridView::fitColumn(int column) {
    // The width starts from the larger of the column's minimum and the header's own hint.
    int width =
        std::max(minimumColumnWidth(column), view_->horizontalHeader()->sectionSizeHint(column));
    // Measuring every value of a large year one by one would keep the clerk waiting: the
    // advances of single characters (cached) rank the values, and the widest one is measured
    // whole as the view draws it. Advances are fractional (always so at 150%): a width rounded
    // down leaves a text a fraction of a pixel short, and the view cuts it with "...".
    const QFontMetricsF fm(view_->font());
    // Advances of code units below 256 are cached, with -1 meaning not yet measured; other
    // characters are measured each time.
    std::array<qreal, 256> latin1;
    latin1.fill(-1);
    const auto advance = [&](QChar ch) {
        const char16_t u = ch.unicode();
        if (u >= latin1.size())
            return fm.horizontalAdvance(ch);
        if (latin1[u] < 0)
            latin1[u] = fm.horizontalAdvance(ch);
        return latin1[u];
    };
    // The text of each cell is made without Qt (no QVariant, no QString): the advances are
    // summed over its UTF-16 units, as the view would lay them out.
    const FieldType type = model_->table().fields().at(model_->fieldOfColumn(column)).type;
    const auto width16 = [&](std::string_view utf8) {
        qreal w = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            // ASCII bytes are measured directly; other sequences are decoded by Utf8Next, which
            // moves i past them.
            if (const auto b = static_cast<unsigned char>(utf8[i]); b < 0x80) {
                w += advance(QChar(b));
                ++i;
                continue;
            }
            const char32_t cp = Utf8Next(utf8, i);
            // A code point above U+FFFF takes two UTF-16 units, and each is measured, as the
            // estimate sums over units.
            if (QChar::requiresSurrogates(cp))
                w += advance(QChar(QChar::highSurrogate(cp))) +
                     advance(QChar(QChar::lowSurrogate(cp)));
            else
                w += advance(QChar(static_cast<char16_t>(cp)));
        }
        return w;
    };
    qreal widest = 0;
    int widestRow = -1;
    const int rows = shown_->rowCount();
    for (int r = 0; r < rows; ++r) {
        // r counts shown rows; through the filter it becomes the model row that valueAt needs.
        const int row = filter_ ? filter_->mapToSource(filter_->index(r, column)).row() : r;
        const Value v = model_->valueAt(row, column);
        const auto* text = std::get_if<std::string>(&v);
        const qreal w = text ? width16(*text) : width16(displayTextUtf8(v, type));
        if (w > widest) {
            widest = w;
            widestRow = r;
        }
    }
    // Only the row estimated widest is measured by Qt: its shown text, rounded up, plus cell
    // padding. For example, 52.3 becomes 53 plus padding, and the view's own hint plus 1 for the
    // grid line is also taken into account.
    if (widestRow >= 0) {
        const QModelIndex cell = shown_->index(widestRow, column);
        widest = std::max(widest, fm.horizontalAdvance(cell.data().toString()));
        width = std::max(width, static_cast<int>(std::ceil(widest)) + cellTextPadding(*view_));
        // The view's own measure of the cell, its grid line added.
        width =
            std::max(width, view_->sizeHintForIndex(cell).width() + (view_->showGrid() ? 1 : 0));
    }
    // The footer total must fit too, plus its padding.
    if (footer_) {
        const QString total = footerText(column);
        if (!total.isEmpty())
            width = std::max(width, textWidth(footer_->font(), total) + FooterBar::kTextPadding);
    }
    view_->setColumnWidth(column, width);
}

// Works on model_, not the filter, so totals cover every table row. Values that are neither
// Currency nor integer are skipped. When any Currency value is found, or the field is an Amount,
// the currency sum is shown and integers are ignored; otherwise the integer sum is shown, so 3 and
// 4 give "7".
void GridView::recomputeFooter() const {
    footerTexts_.clear();
    footerDirty_ = false;
    if (!footerShown_)
        return;
    const int rows = model_->rowCount();
    for (const TabSummary& s : summaries_) {
        const int col = columnOf(s.field);
        // A summary whose field has no column is skipped.
        if (col < 0)
            continue;
        if (s.kind == TabSummary::Kind::Count) {
            // A Count summary shows the number of rows, whatever the values are.
            footerTexts_[col] = QString::number(rows);
            continue;
        }
        Currency sum;
        std::int64_t whole = 0;
        bool amounts = false;
        for (int r = 0; r < rows; ++r) {
            const Value v = model_->valueAt(r, col);
            if (const auto* c = std::get_if<Currency>(&v)) {
                sum += *c;
                amounts = true;
            } else if (const auto* i = std::get_if<std::int64_t>(&v)) {
                whole += *i;
            }
        }
        const FieldType type = table().fields().at(model_->fieldOfColumn(col)).type;
        footerTexts_[col] = (amounts || type == FieldType::Amount) ? groupedAmountText(sum)
                                                                   : QString::number(whole);
    }
}

QString GridView::footerText(int column) const {
    if (footerDirty_)
        recomputeFooter();
    const auto it = footerTexts_.find(column);
    return it == footerTexts_.end() ? QString() : it->second;
}

void GridView::cxColHeaderClick(int column) {
    if (column < 0 || column >= columnCount())
        return;
    postPendingEdit();
    // Each column starts ascending; only a second click on the same column turns it round.
    const bool ascendingShown = indicatorColumn_ == column && indicatorOrder_ == Qt::AscendingOrder;
    table().SortBy(fieldOfColumn(column),
                   ascendingShown ? SortDirection::Descending : SortDirection::Ascending);
    indicatorColumn_ = column;
    // The arrow follows the direction the table reports after sorting, not the one requested.
    indicatorOrder_ = table().sortDirection() == SortDirection::Descending ? Qt::DescendingOrder
                                                                           : Qt::AscendingOrder;
    view_->horizontalHeader()->setSortIndicator(column, indicatorOrder_);
    // After sorting, the first row at the leftmost visual column becomes current, bringing the top
    // of the list into view.
    if (shown_->rowCount() > 0)
        view_->setCurrentIndex(shown_->index(0, view_->horizontalHeader()->logicalIndexAt(0)));
}

std::optional<Qt::SortOrder> GridView::sortIndicator(int column) const {
    if (column != indicatorColumn_)
        return std::nullopt;
    return indicatorOrder_;
}

// Gives -1 for an invalid index; otherwise the row in the table behind any filter.
int GridView::tableRowOf(const QModelIndex& viewIndex) const {
    if (!viewIndex.isValid())
        return -1;
    return filter_ ? filter_->mapToSource(viewIndex).row() : viewIndex.row();
}

int GridView::currentTableRow() const {
    return tableRowOf(view_->currentIndex());
}

void GridView::setCurrentTableRow(int row) {
    // A row the filter hides maps to an invalid index, which leaves no current cell.
    QModelIndex idx = model_->index(row, 0);
    if (filter_)
        idx = filter_->mapFromSource(idx);
    view_->setCurrentIndex(idx);
}

void GridView::insertRow() {
    postPendingEdit();
    TMemTable& t = table();
    // Opens the table first if it is closed. The new row goes at the current row, or at 0 when
    // there is none, clamped to the record count.
    if (!t.Active())
        t.Open();
    const int row = std::max(0, currentTableRow());
    t.insertRowAt(std::min(row, t.RecordCount()));
    // The table's RecNo becomes current when it is not negative.
    if (t.RecNo() >= 0)
        setCurrentTableRow(t.RecNo());
}

void GridView::deleteRow() {
    postPendingEdit();
    const int row = currentTableRow();
    if (row < 0)
        return;
    // The confirmation defaults to No, so an Enter pressed by mistake deletes nothing.
    if (!uiPrompts().confirm(this, QStringLiteral("Eliminare il record?"), DefaultAnswer::No))
        return;
    table().deleteRowAt(row);
}

void GridView::postPendingEdit() {
    view_->postPendingEdit();
    if (detail_)
        detail_->postPendingEdit();
}

void GridView::masterRowChanged() {
    // Only a grid that has a filtered detail responds.
    if (!detail_ || !detail_->filter_)
        return;
    std::vector<Value> values;
    const int row = currentTableRow();
    // With no valid current row the vector stays empty, and the detail shows no rows.
    if (row >= 0 && table().Active() && row < table().RecordCount()) {
        for (const std::string& f : detailMasterFields_)
            values.push_back(table().valueAt(row, table().fieldIndex(f)));
    }
    detail_->filter_->setMasterValues(std::move(values));
}

} // namespace ledrix
