/*
 * Tests that MemTableModel, a Qt item model over a TMemTable whose columns are a chosen list of
 * field indexes, keeps up with every kind of table change: appends, edits that re-sort rows,
 * inserts, deletes, header-click sorting, Close and Open, and display suspended then resumed. In
 * the first and third tests a QAbstractItemModelTester in Fatal mode checks the model's signals
 * and indexes after each change. Other tests check Italian display and edit of dates and amounts,
 * refused edits reported through editRejected, and columns with captions. The helpers addInvoice
 * and allFields build the rows and the column list that each test uses.
 */
#include "widgets/MemTableModel.h"
#include "app/QtTestEnvironment.h"
#include "tables/WorkingTables.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ledrix {
namespace {

// Appends and posts one invoice row by field name; the model learns of the row only through the
// table's own notifications. "Importo" is capitalised as the table names it.
void addInvoice(TMemTable& t, TDateTime data, int numero, double importo) {
    t.Append();
    t.FieldByName("data").setDateTime(data);
    t.FieldByName("numero").setInteger(numero);
    t.FieldByName("Importo").setCurrency(Currency::fromDouble(importo));
    t.FieldByName("descrizione").setString("Fattura");
    t.Post();
}

// Builds 0..fieldCount()-1, so every field becomes a column in table order, with RecId as field 0
// in column 0.
std::vector<int> allFields(const TMemTable& t) {
    std::vector<int> f;
    for (int i = 0; i < t.fieldCount(); ++i)
        f.push_back(i);
    return f;
}

TEST(MemTableModel, StaysConsistentThroughEveryKindOfChange) {
    TMemTable t(tableDxMemDataFatture());
    MemTableModel model(t, allFields(t));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    addInvoice(t, TDateTime::fromDate(2024, 3, 5), 1, 100);
    addInvoice(t, TDateTime::fromDate(2024, 3, 3), 2, 50.5);
    addInvoice(t, TDateTime::fromDate(2024, 3, 5), 3, 10);
    // Rows are sorted by date, so 3 March (numero 2) shows before both 5 March rows and lands in
    // row 0.
    ASSERT_EQ(model.rowCount(), 3);
    const int numero = t.fieldIndex("numero");
    EXPECT_EQ(model.index(0, model.columnOfField(numero)).data().toString(), "2");

    // An edit that moves the row to another sorted place.
    EXPECT_TRUE(
        model.setData(model.index(0, model.columnOfField(t.fieldIndex("data"))), "06/03/2024"));
    // Moving numero 2 to 6 March puts it after both 5 March rows, so the model must report a move
    // and it ends in row 2.
    EXPECT_EQ(model.index(2, model.columnOfField(numero)).data().toString(), "2");

    // Inserting and deleting directly on the table must reach the model as row insertions and
    // removals that the tester accepts.
    t.insertRowAt(1);
    EXPECT_EQ(model.rowCount(), 4);
    t.deleteRowAt(0);
    EXPECT_EQ(model.rowCount(), 3);
    // Sorting on numero must reorder the model so numero 3 reaches row 0.
    t.HeaderClick("numero", true);
    EXPECT_EQ(model.index(0, model.columnOfField(numero)).data().toString(), "3");
    // Close empties the model; after Open the table accepts appends again and the model counts
    // from zero.
    t.Close();
    EXPECT_EQ(model.rowCount(), 0);
    t.Open();
    addInvoice(t, TDateTime::fromDate(2024, 1, 1), 9, 1);
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(MemTableModel, ShowsAndEditsValuesInItalianConventions) {
    TMemTable t(tableDxMemDataFatture());
    MemTableModel model(t, allFields(t));
    addInvoice(t, TDateTime::fromDate(2024, 3, 15), 7, 1234.5);
    // Reads row 0 of a field's column as text in the given role, so each check names the field
    // rather than a column number.
    const auto cell = [&](const char* f, int role = Qt::DisplayRole) {
        return model.index(0, model.columnOfField(t.fieldIndex(f))).data(role).toString();
    };
    EXPECT_EQ(cell("data"), "15/03/2024");
    // The display role groups thousands with a dot and uses a comma for decimals; the edit role
    // drops the grouping so the text can be typed back as it stands.
    EXPECT_EQ(cell("Importo"), "1.234,50");
    EXPECT_EQ(cell("Importo", Qt::EditRole), "1234,50");
    // Bollo was never set, so an unset field displays as empty text.
    EXPECT_EQ(cell("Bollo"), "");

    const QModelIndex importo = model.index(0, model.columnOfField(t.fieldIndex("Importo")));
    ASSERT_TRUE(model.setData(importo, "99,99"));
    // "99,99" is parsed with a comma as the decimal separator; the expected raw currency is 99,99
    // × 10000 = 999900.
    EXPECT_EQ(t.valueAt(0, t.fieldIndex("Importo")), Value(Currency::fromRaw(999900)));

    QSignalSpy rejected(&model, &MemTableModel::editRejected);
    // Unparsable text makes setData return false and emit editRejected once, and the stored value
    // stays as it was.
    EXPECT_FALSE(model.setData(importo, "abc"));
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_EQ(t.valueAt(0, t.fieldIndex("Importo")), Value(Currency::fromRaw(999900)));
    // A whole number its field cannot hold is refused in Italian, with its range.
    const QModelIndex numero = model.index(0, model.columnOfField(t.fieldIndex("numero")));
    // 99999999999 is above 2147483647, so the edit is refused; the message carries the field's
    // range, the column caption and the 1-based row.
    EXPECT_FALSE(model.setData(numero, "99999999999"));
    ASSERT_EQ(rejected.count(), 2);
    EXPECT_EQ(rejected.at(1).at(0).toString(),
              "99999999999 è fuori dall'intervallo del campo numero (da -2147483648 a 2147483647) "
              "(colonna \"numero\", riga 1). Il valore precedente è rimasto.");
    EXPECT_EQ(t.valueAt(0, t.fieldIndex("numero")), Value(std::int64_t{7}));

    // RecId is the table's own and cannot be edited.
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(model.setData(model.index(0, 0), "5"));
}

TEST(MemTableModel, ResumedDisplayIsOneResetNotOneSignalPerRow) {
    TMemTable t(tableDxMemDataFatture());
    MemTableModel model(t, allFields(t));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);

    // While controls are disabled the table sends no row signals, so the model keeps reporting the
    // rows it last knew of.
    t.DisableControls();
    // Days cycle 1..28 so that every date is valid in January.
    for (int i = 0; i < 100000; ++i)
        addInvoice(t, TDateTime::fromDate(2024, 1, 1 + i % 28), i, i);
    // While suspended, the views keep the rows they were told about.
    EXPECT_EQ(model.rowCount(), 0);
    // Resuming must bring the model up to date with exactly one reset and no rowsInserted, instead
    // of 100000 signals.
    t.EnableControls();

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(model.rowCount(), 100000);
}

TEST(MemTableModel, ColumnsFollowTheChosenFieldsWithCaptions) {
    TMemTable t(tableDxMemDataFatture());
    // Columns follow the order given, so field 0 (RecId) ends up last.
    MemTableModel model(t, {t.fieldIndex("numero"), t.fieldIndex("data"), 0});
    // Captions apply by column position; an empty caption, like a column without one, falls back
    // to the field name.
    model.setCaptions({"Numero", ""});
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Numero");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "data");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "RecId");
    // A field that is not among the columns maps to -1.
    EXPECT_EQ(model.columnOfField(t.fieldIndex("Importo")), -1);
}

} // namespace
} // namespace ledrix
