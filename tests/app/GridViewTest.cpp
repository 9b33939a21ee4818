/*
 * Tests GridView, a table view over a TMemTable described by a ViewDef, and ReviewGrid, which puts
 * such views on tabs. The fixture fills an invoice table with three rows and builds a view of five
 * listed columns plus RecId, then checks captions and widths, header-click sorting, footer totals,
 * the column chooser, cell editing, error messages and master-detail filtering. GridKeys places
 * the same view in a window between two other controls to drive it with real keys. The view gets
 * the table's address through ViewDef, so the fixture declares the table before the view.
 */
#include "widgets/GridView.h"
#include "app/ColumnsWhole.h"
#include "app/QtTestEnvironment.h"
#include "tables/WorkingTables.h"
#include "widgets/FooterBar.h"
#include "widgets/MemTableModel.h"
#include "widgets/ReviewGrid.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace ledrix {
namespace {

using test::PromptScript;

// Appends one row dated the given day of March 2024 and posts it, so it counts in RecordCount,
// footers and sorting.
void addInvoice(TMemTable& t, int day, int numero, double importo) {
    t.Append();
    t.FieldByName("data").setDateTime(TDateTime::fromDate(2024, 3, day));
    t.FieldByName("numero").setInteger(numero);
    t.FieldByName("Importo").setCurrency(Currency::fromDouble(importo));
    t.Post();
}

// Each column entry is field, caption, width and shown flag; an empty caption falls back to the
// field name and a false flag hides the column. Footers sum Importo and count numero.
ViewDef invoices(TMemTable& t) {
    ViewDef v;
    v.caption = "Fatture";
    v.table = &t;
    v.columns = {{"data", "Data", 0, true},
                 {"numero", "Numero", 0, true},
                 {"Importo", "", 90, true},
                 {"Esercizio", "", 47, true},
                 {"ImportoRA", "Ritenuta", 0, false}};
    v.footer = {{"Importo", TabSummary::Kind::Sum}, {"numero", TabSummary::Kind::Count}};
    v.footerShown = true;
    return v;
}

// Reads numero row by row in the table's current order, which a header click changes; the stored
// value is a 64-bit integer inside the Value variant.
std::vector<int> numbers(const TMemTable& t) {
    std::vector<int> out;
    for (int r = 0; r < t.RecordCount(); ++r)
        out.push_back(
            static_cast<int>(std::get<std::int64_t>(t.valueAt(r, t.fieldIndex("numero")))));
    return out;
}

class GridViewTest : public ::testing::Test {
protected:
    // Rows are added after the view is built, so the view must pick up later appends: 5 March no.
    // 1 for 10, 3 March no. 2 for 20.25, 5 March no. 3 for 30.
    GridViewTest() : table(tableDxMemDataFatture()), view(invoices(table)) {
        addInvoice(table, 5, 1, 10);
        addInvoice(table, 3, 2, 20.25);
        addInvoice(table, 5, 3, 30);
    }
    PromptScript prompts;
    TMemTable table;
    GridView view;
};

TEST_F(GridViewTest, ColumnsCaptionsWidthsAndHiddenOnes) {
    // Five listed columns plus the RecId the view adds itself.
    ASSERT_EQ(view.columnCount(), 6); // the listed ones and RecId
    EXPECT_EQ(view.columnCaption(0), "Data");
    EXPECT_EQ(view.columnCaption(2), "Importo"); // no caption: the field's name
    // The widths given, or more where the header would not show whole (before any row).
    QHeaderView* h = view.tableView()->horizontalHeader();
    // A given width acts as a minimum: the column takes the larger of it and the header's size
    // hint.
    EXPECT_EQ(view.tableView()->columnWidth(2), std::max(90, h->sectionSizeHint(2)));
    EXPECT_EQ(view.tableView()->columnWidth(3), std::max(47, h->sectionSizeHint(3)));
    EXPECT_GT(view.tableView()->columnWidth(3), 47); // "Esercizio" is wider than 47 pixels
    EXPECT_FALSE(view.isColumnShown(view.columnOf("ImportoRA")));
    EXPECT_FALSE(view.isColumnShown(view.columnOf("RecId")));
    EXPECT_TRUE(view.isColumnShown(view.columnOf("numero")));
}

// First click ascending, second descending, third ascending again, on every column: a
// descending order of one column never carries over to the next one clicked.
TEST_F(GridViewTest, HeaderClicksAscendingThenDescendingOnEveryColumn) {
    // Trace: numero ascending 1,2,3, descending 3,2,1; data ascending puts 3 March (no. 2) first,
    // giving 2,1,3, and descending gives 3,1,2. Returning to numero starts ascending again.
    const int numero = view.columnOf("numero");
    const int data = view.columnOf("data");
    const struct {
        int column;
        std::vector<int> rows;
        Qt::SortOrder order;
    } clicks[] = {
        {numero, {1, 2, 3}, Qt::AscendingOrder}, {numero, {3, 2, 1}, Qt::DescendingOrder},
        {data, {2, 1, 3}, Qt::AscendingOrder},   {data, {3, 1, 2}, Qt::DescendingOrder},
        {numero, {1, 2, 3}, Qt::AscendingOrder}, {numero, {3, 2, 1}, Qt::DescendingOrder},
        {numero, {1, 2, 3}, Qt::AscendingOrder},
    };
    int n = 0;
    for (const auto& c : clicks) {
        SCOPED_TRACE("click " + std::to_string(++n));
        view.cxColHeaderClick(c.column);
        EXPECT_EQ(numbers(table), c.rows);
        EXPECT_EQ(view.sortIndicator(c.column), c.order);
        EXPECT_EQ(view.sortIndicator(c.column == numero ? data : numero), std::nullopt);
        // After every sort the current record is back at the first row.
        EXPECT_EQ(table.RecNo(), 0);
    }
}

// Hidden columns, RecId included, sort the table when their header is clicked.
TEST_F(GridViewTest, HiddenColumnsTakeHeaderClicksToo) {
    view.cxColHeaderClick(view.columnOf("ImportoRA"));
    EXPECT_EQ(table.SortedField(), "ImportoRA");
    view.cxColHeaderClick(view.columnOf("RecId"));
    EXPECT_EQ(table.SortedField(), "RecId");
}

// Two real mouse clicks on the numero section give descending order, and the header's own sort
// indicator follows.
TEST_F(GridViewTest, ClickOnTheHeaderSectionRunsTheHandler) {
    view.resize(600, 300);
    view.show();
    QHeaderView* h = view.tableView()->horizontalHeader();
    const int numero = view.columnOf("numero");
    const QPoint at(h->sectionViewportPosition(numero) + 5, h->height() / 2);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(numbers(table), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(h->sortIndicatorSection(), numero);
    EXPECT_EQ(h->sortIndicatorOrder(), Qt::DescendingOrder);
}

// Footer totals start at 10 + 20.25 + 30 = 60,25 and a count of 3; data has no summary, so its
// footer is empty.
TEST_F(GridViewTest, FooterSummariesFollowEditsInsertsAndDeletes) {
    const int importo = view.columnOf("Importo");
    const int numero = view.columnOf("numero");
    EXPECT_EQ(view.footerText(importo), "60,25");
    EXPECT_EQ(view.footerText(numero), "3");
    EXPECT_EQ(view.footerText(view.columnOf("data")), "");

    QAbstractItemModel* m = view.tableView()->model();
    // The expected 1.040,00 is 1000 + 10 + 30, so the model cell at row 0 held invoice 2's 20.25.
    ASSERT_TRUE(m->setData(m->index(0, importo), "1000"));
    EXPECT_EQ(view.footerText(importo), "1.040,00");

    view.setCurrentTableRow(0);
    view.insertRow();
    EXPECT_EQ(table.RecordCount(), 4);
    EXPECT_EQ(view.footerText(numero), "4");

    // A "no" answer to the confirmation keeps the record; only the later "yes" deletes it and
    // brings the count back to 3.
    prompts.confirmAnswers = {false};
    view.setCurrentTableRow(1);
    view.deleteRow();
    EXPECT_EQ(prompts.confirmations, QStringList{"Eliminare il record?"});
    EXPECT_EQ(table.RecordCount(), 4);

    prompts.confirmAnswers = {true};
    view.deleteRow();
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_EQ(view.footerText(numero), "3");
}

// The menu has one action per column, in column order, labelled with the caption and checked when
// the column is shown.
TEST_F(GridViewTest, ColumnChooserShowsAHiddenColumn) {
    const int ra = view.columnOf("ImportoRA");
    auto menu = view.columnChooserMenu();
    ASSERT_EQ(menu->actions().size(), view.columnCount());
    QAction* a = menu->actions().at(ra);
    EXPECT_EQ(a->text(), "Ritenuta");
    EXPECT_FALSE(a->isChecked());
    a->trigger();
    EXPECT_TRUE(view.isColumnShown(ra));
    EXPECT_GT(view.tableView()->columnWidth(ra), 0);
}

TEST_F(GridViewTest, TypingIntoACellWritesTheTable) {
    view.resize(600, 300);
    view.show();
    QTableView* tv = view.tableView();
    // Esercizio is edited as text: typing 2023 into row 1 stores the string "2023".
    const QModelIndex cell = tv->model()->index(1, view.columnOf("Esercizio"));
    tv->setCurrentIndex(cell);
    tv->edit(cell);
    QWidget* editor = tv->indexWidget(cell);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "2023");
    // postPendingEdit commits the still-open editor, so the typed value reaches the table without
    // Return.
    view.postPendingEdit();
    EXPECT_EQ(table.valueAt(1, table.fieldIndex("Esercizio")), Value(std::string("2023")));
}

// A view whose tab is not visible is still counted and can be found by its caption.
TEST(ReviewGrid, TabsAboveAndAHiddenTab) {
    TMemTable a(tableDxMemDataFatture()), b(tableDxMemDataFatture());
    ReviewGrid grid;
    ViewDef first = invoices(a);
    ViewDef second = invoices(b);
    second.caption = "Nascosta";
    second.tabVisible = false;
    grid.addView(first);
    grid.addView(second);
    EXPECT_EQ(grid.tabs()->tabPosition(), QTabWidget::North);
    EXPECT_EQ(grid.viewCount(), 2);
    EXPECT_TRUE(grid.isTabShown(0));
    EXPECT_FALSE(grid.isTabShown(1));
    EXPECT_EQ(grid.view("Nascosta"), grid.view(1));
}

// Detail rows appear only where all three key fields match the current master row. The payment
// with numerocart 2 never shows, and a and b appear in the order they were added.
TEST(GridViewMasterDetail, DetailRowsFollowTheCurrentMasterRow) {
    TMemTable master(tableDxMemDataFtPartAperte());
    TMemTable detail(tableDxMemDataPagPartAperte());
    const auto item = [&](const char* cc, int cart, int numero) {
        master.Append();
        master.FieldByName("codice_cliente").setString(cc);
        master.FieldByName("numero_cartella").setInteger(cart);
        master.FieldByName("numero").setInteger(numero);
        master.Post();
    };
    const auto payment = [&](const char* cc, int cart, int numero, const char* descr) {
        detail.Append();
        detail.FieldByName("codice_cliente").setString(cc);
        detail.FieldByName("numerocart").setInteger(cart);
        detail.FieldByName("numero").setInteger(numero);
        detail.FieldByName("descrizione").setString(descr);
        detail.Post();
    };
    item("10", 1, 5);
    item("11", 1, 6);
    payment("10", 1, 5, "a");
    payment("10", 2, 5, "other file");
    payment("10", 1, 5, "b");
    payment("11", 1, 6, "c");

    ViewDef def;
    def.caption = "Partite Aperte";
    def.table = &master;
    def.columns = {{"partita", "Partita", 60, true}, {"numero", "", 0, true}};
    // Each key pair names a master field, then the detail field it must equal, as numero_cartella
    // and numerocart show.
    def.detail = TabDetail{&detail,
                           {{"descrizione", "", 0, true}},
                           {{"codice_cliente", "codice_cliente"},
                            {"numero_cartella", "numerocart"},
                            {"numero", "numero"}}};
    GridView view(def);
    ASSERT_NE(view.detailView(), nullptr);
    QAbstractItemModel* shown = view.detailView()->tableView()->model();

    view.setCurrentTableRow(0);
    ASSERT_EQ(shown->rowCount(), 2);
    EXPECT_EQ(shown->index(0, 0).data().toString(), "a");
    EXPECT_EQ(shown->index(1, 0).data().toString(), "b");
    view.setCurrentTableRow(1);
    ASSERT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(shown->index(0, 0).data().toString(), "c");

    // The detail view sorts its own table by its header.
    view.detailView()->cxColHeaderClick(0);
    EXPECT_EQ(detail.SortedField(), "descrizione");
}

TEST_F(GridViewTest, FittedColumnsShowHeadersValuesAndFootersWhole) {
    // A total in the millions under a column given as 47 or 90 pixels, a long code.
    addInvoice(table, 6, 123456789, 5033939);
    addInvoice(table, 7, 5, 999999999.99);
    view.setColumnShown(view.columnOf("ImportoRA"), true);
    view.fitColumns();
    test::expectEveryColumnWhole(view);
    EXPECT_EQ(view.footerText(view.columnOf("Importo")), "1.005.033.999,24");
    // Given widths stay as minimums: the narrow values of Esercizio keep its 47 pixels.
    EXPECT_EQ(view.tableView()->columnWidth(view.columnOf("Esercizio")),
              std::max(47, view.tableView()->horizontalHeader()->sectionSizeHint(
                               view.columnOf("Esercizio"))));
    // The operator can still make a column narrower or wider.
    QHeaderView* h = view.tableView()->horizontalHeader();
    // Fitted columns stay Interactive, so a section resized by hand to 30 pixels keeps that width.
    EXPECT_EQ(h->sectionResizeMode(view.columnOf("Importo")), QHeaderView::Interactive);
    h->resizeSection(view.columnOf("Importo"), 30);
    EXPECT_EQ(view.tableView()->columnWidth(view.columnOf("Importo")), 30);
}

// GridHeader draws SortUp for ascending and SortDown for descending, and no arrow on columns that
// are not sorted.
TEST_F(GridViewTest, AscendingOrderShowsAnUpwardArrow) {
    auto* h = qobject_cast<GridHeader*>(view.tableView()->horizontalHeader());
    ASSERT_NE(h, nullptr);
    const int numero = view.columnOf("numero");
    view.cxColHeaderClick(numero);
    ASSERT_EQ(view.sortIndicator(numero), Qt::AscendingOrder);
    EXPECT_EQ(h->arrowOf(numero), QStyleOptionHeader::SortUp);
    EXPECT_EQ(h->arrowOf(view.columnOf("data")), QStyleOptionHeader::None);
    view.cxColHeaderClick(numero);
    ASSERT_EQ(view.sortIndicator(numero), Qt::DescendingOrder);
    EXPECT_EQ(h->arrowOf(numero), QStyleOptionHeader::SortDown);
}

TEST_F(GridViewTest, AWrongValueInACellIsExplainedInItalian) {
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"Importo", "abc",
         "'abc' non è un importo (colonna \"Importo\", riga 1): scrivere per esempio 1234,56. "
         "Il valore precedente è rimasto."},
        {"numero", "12a",
         "'12a' non è un numero intero (colonna \"Numero\", riga 1): scrivere per esempio 12. "
         "Il valore precedente è rimasto."},
        {"data", "31/02/2024",
         "'31/02/2024' non è una data (colonna \"Data\", riga 1): scrivere per esempio "
         "31/12/2024. Il valore precedente è rimasto."},
    };
    QStringList raised;
    QObject::connect(&view, &GridView::errorRaised, [&](const QString& m) { raised << m; });
    QAbstractItemModel* m = view.tableView()->model();
    for (const Case& c : cases) {
        raised.clear();
        const QModelIndex cell = m->index(0, view.columnOf(c.field));
        const QVariant before = cell.data();
        // setData refuses the text. The message uses the column caption and a one-based row, model
        // row 0 being "riga 1", and arrives only once posted events are delivered.
        EXPECT_FALSE(m->setData(cell, QString::fromUtf8(c.typed)));
        // Said once the editor has closed.
        test::deliverPostedEvents();
        EXPECT_EQ(raised, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(cell.data(), before);
    }
}

} // namespace
} // namespace ledrix

namespace ledrix {
namespace {

// The view in a window of its own, between two other controls, active and with the focus on
// the first row's cell of `field`: the clerk's keys go where they would go.
class GridKeys : public GridViewTest {
protected:
    // The view is moved into a local window between a line edit and a button, with an explicit tab
    // order, and errors are collected into raised.
    GridKeys() {
        auto* layout = new QVBoxLayout(&window);
        before = new QLineEdit(&window);
        after = new QPushButton(QStringLiteral("Dopo"), &window);
        layout->addWidget(before);
        view.setParent(&window);
        layout->addWidget(&view);
        layout->addWidget(after);
        QWidget::setTabOrder(before, tv());
        QWidget::setTabOrder(tv(), after);
        window.resize(700, 400);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QObject::connect(&view, &GridView::errorRaised, [this](const QString& m) { raised << m; });
    }
    // The window is destroyed before the base class's view, and a Qt parent deletes its children,
    // so the view is detached first to keep it from being deleted as the window's child.
    ~GridKeys() override { view.setParent(nullptr); }
    QTableView* tv() const { return view.tableView(); }
    QModelIndex cell(int row, const char* field) const {
        return tv()->model()->index(row, view.columnOf(field));
    }
    void focusCell(int row, const char* field) {
        tv()->setFocus();
        tv()->setCurrentIndex(cell(row, field));
    }
    Value value(int row, const char* field) const {
        return table.valueAt(row, table.fieldIndex(field));
    }
    // The open cell editor, which has the focus.
    QWidget* editor() const {
        // The open editor is whichever widget has the focus inside the table view other than the
        // view itself; nothing else counts.
        QWidget* f = QApplication::focusWidget();
        return f && tv()->isAncestorOf(f) && f != tv() ? f : nullptr;
    }
    // Types `text` into the current cell as a clerk does (the first key opens it) and Enter.
    void typeAndEnter(const QString& text) {
        // The first key typed on the table opens the editor with that character; the rest go to
        // the editor, Return commits, and posted events are delivered so deferred error messages
        // are collected.
        QTest::keyClicks(tv(), text.left(1));
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), text.mid(1));
        QTest::keyClick(editor(), Qt::Key_Return);
        test::deliverPostedEvents();
    }
    // A cell counts as marked when the model returns any background value for it.
    bool marked(const QModelIndex& i) const { return i.data(Qt::BackgroundRole).isValid(); }

    QWidget window;
    QLineEdit* before;
    QPushButton* after;
    QStringList raised;
};

TEST_F(GridKeys, InsertAddsNoRowSpaceOpensNoCellEscLeavesTheValue) {
    focusCell(0, "numero");
    // Insert adds no row here, Space opens no editor, and Return leaves row 0's numero at 2.
    QTest::keyClick(tv(), Qt::Key_Insert);
    EXPECT_EQ(table.RecordCount(), 3);

    QTest::keyClick(tv(), Qt::Key_Space);
    EXPECT_EQ(editor(), nullptr);
    QTest::keyClick(tv(), Qt::Key_Return);
    EXPECT_EQ(value(0, "numero"), Value(std::int64_t{2})); // rows in date order: 3 March first

    QTest::keyClicks(tv(), "9");
    ASSERT_NE(editor(), nullptr);
    QTest::keyClicks(editor(), "9");
    // Esc drops the typed 99: the value stays 2, no edit is counted and no error is raised.
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(value(0, "numero"), Value(std::int64_t{2}));
    EXPECT_EQ(view.editedCells(), 0);
    EXPECT_TRUE(raised.isEmpty());
}

TEST_F(GridKeys, CorrectionsStayMarkedAndCtrlZTakesThemBackOneByOne) {
    focusCell(0, "numero");
    // Row 0 holds invoice 2: numero becomes 7 and Importo 5, so the footer is 10 + 5 + 30 = 45,00.
    typeAndEnter("7");
    focusCell(0, "Importo");
    typeAndEnter("5");
    EXPECT_EQ(value(0, "numero"), Value(std::int64_t{7}));
    EXPECT_EQ(view.editedCells(), 2);
    EXPECT_TRUE(marked(cell(0, "numero")));
    EXPECT_TRUE(marked(cell(0, "Importo")));
    EXPECT_FALSE(marked(cell(1, "numero")));
    EXPECT_EQ(view.footerText(view.columnOf("Importo")), "45,00");

    // The mark follows the row when a header click moves it.
    view.cxColHeaderClick(view.columnOf("numero"));
    view.cxColHeaderClick(view.columnOf("numero")); // descending: 7 first
    EXPECT_EQ(numbers(table), (std::vector<int>{7, 3, 1}));
    EXPECT_TRUE(marked(cell(0, "numero")));
    EXPECT_FALSE(marked(cell(2, "numero")));

    // Each Ctrl+Z undoes the latest correction first: the Importo one restores 60,25, the numero
    // one leaves no edited cell.
    tv()->setFocus();
    QTest::keyClick(tv(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(view.footerText(view.columnOf("Importo")), "60,25");
    EXPECT_EQ(view.editedCells(), 1);
    QTest::keyClick(tv(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(numbers(table), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(view.editedCells(), 0);
    for (int r = 0; r < 3; ++r)
        EXPECT_FALSE(marked(cell(r, "numero")));
    EXPECT_FALSE(view.undoLastEdit()); // nothing left

    // A new reading forgets them: no mark, nothing to undo.
    focusCell(0, "numero");
    typeAndEnter("8");
    view.clearEdits();
    EXPECT_FALSE(marked(cell(0, "numero")));
    EXPECT_FALSE(view.undoLastEdit());
    EXPECT_EQ(value(0, "numero"), Value(std::int64_t{8}));
}

// After a refused value the editor stays open in the same cell with "dieci" still in it; Esc then
// restores 20.25 and returns the focus to the table.
TEST_F(GridKeys, ARefusedValueLeavesTheFocusInItsCellWithWhatWasTyped) {
    focusCell(0, "Importo");
    typeAndEnter("dieci");
    ASSERT_EQ(raised.size(), 1);
    EXPECT_TRUE(raised[0].startsWith(QStringLiteral("'dieci' non è un importo")))
        << raised[0].toStdString();
    EXPECT_EQ(tv()->currentIndex(), cell(0, "Importo"));
    auto* e = qobject_cast<QLineEdit*>(editor());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), "dieci");
    // Typing goes on in the cell; Esc keeps the value it had.
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_EQ(value(0, "Importo"), Value(Currency::fromDouble(20.25)));
    EXPECT_EQ(QApplication::focusWidget(), tv());
}

// Tab and Shift+Tab move out of the grid to the neighbours set by setTabOrder instead of moving
// between cells.
TEST_F(GridKeys, TabAndShiftTabLeaveTheGrid) {
    focusCell(1, "numero");
    QTest::keyClick(tv(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    focusCell(1, "numero");
    QTest::keyClick(tv(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

} // namespace
} // namespace ledrix
