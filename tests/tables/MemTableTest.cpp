/*
 * Exercises TMemTable as a cursor-based table. Rows are added with Append, field writes and Post,
 * walked with First, Next and Eof, and changed with Edit, Cancel and Delete, while the table keeps
 * them sorted on one field. Every table carries an AutoInc RecId ahead of its defined fields.
 * RecId numbers rows from 1 in order of adding and breaks ties between equal sort keys, so
 * descending order reverses ties too. Other tests cover case-insensitive field lookup, cutting
 * text to a width in characters, nulls, the text forms of each field type, range checks and
 * positional grid access.
 */
#include "tables/MemTable.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace ledrix;

namespace {

// Sorted on data; with RecId at index 0 the columns are data 1, numero 2 and descrizione 3, the
// indexes the positional calls below rely on.
TMemTable invoices() {
    return TMemTable("fatture",
                     {{"data", FieldType::Date, 0},
                      {"numero", FieldType::Integer, 0},
                      {"descrizione", FieldType::Text, 30}},
                     "data");
}

// The day picks the sort key within one month; descrizione stays null.
void addInvoice(TMemTable& t, int day, int numero) {
    t.Append();
    t.FieldByName("data").setDateTime(TDateTime::fromDate(2024, 3, day));
    t.FieldByName("numero").setInteger(numero);
    t.Post();
}

// Walks from First to Eof, so it leaves the cursor past the last row: tests that check RecNo or
// the current row do so before calling it.
std::vector<int> numbers(TMemTable& t) {
    std::vector<int> out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back(static_cast<int>(t.FieldByName("numero").asInteger()));
    return out;
}

} // namespace

TEST(MemTable, RecIdComesFirstAndGrowsByOne) {
    TMemTable t = invoices();
    ASSERT_EQ(t.fieldCount(), 4);
    EXPECT_EQ(t.fields()[0].name, "RecId");
    EXPECT_EQ(t.fields()[0].type, FieldType::AutoInc);
    addInvoice(t, 5, 1);
    addInvoice(t, 3, 2);
    // The day-3 row sorts first but was added second, so its RecId is 2.
    t.First();
    EXPECT_EQ(t.FieldByName("RecId").asInteger(), 2);
    t.Next();
    EXPECT_EQ(t.FieldByName("recid").asInteger(), 1);
}

TEST(MemTable, FieldNamesIgnoreCase) {
    TMemTable t = invoices();
    EXPECT_TRUE(t.FindField("DATA"));
    EXPECT_TRUE(t.FindField("Descrizione"));
    EXPECT_FALSE(t.FindField("importo"));
    // fieldIndex counts RecId, so the second defined field has index 2.
    EXPECT_EQ(t.fieldIndex("NUMERO"), 2);
    EXPECT_THROW(t.FieldByName("importo"), Error);
    try {
        t.FieldByName("importo");
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Campo «importo» non trovato");
    }
}

TEST(MemTable, EqualDatesKeepOrderOfAddingAndReverseWhenDescending) {
    TMemTable t = invoices();
    addInvoice(t, 5, 1);
    addInvoice(t, 3, 2);
    addInvoice(t, 5, 3);
    // RecIds 1, 2, 3 carry days 5, 3, 5: day 3 comes first, then the two day-5 rows by RecId,
    // giving numeri 2, 1, 3.
    EXPECT_EQ(numbers(t), (std::vector<int>{2, 1, 3}));

    // The grid's indicator showed ascending: the click turns the order to descending.
    t.HeaderClick("data", true);
    EXPECT_EQ(t.sortDirection(), SortDirection::Descending);
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_EQ(t.FieldByName("numero").asInteger(), 3);
    // Descending reverses the whole order, ties included: RecId 3 comes before RecId 1 among the
    // day-5 rows.
    EXPECT_EQ(numbers(t), (std::vector<int>{3, 1, 2}));

    // A new row with an equal key goes before the older equal rows.
    addInvoice(t, 5, 4);
    // Post leaves the new row current; with RecId 4 it heads the day-5 rows, which are on top, so
    // RecNo is 0.
    EXPECT_EQ(t.FieldByName("numero").asInteger(), 4);
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_EQ(numbers(t), (std::vector<int>{4, 3, 1, 2}));
}

TEST(MemTable, HeaderClickKeepsDirectionUnlessIndicatorAscending) {
    TMemTable t = invoices();
    addInvoice(t, 5, 2);
    addInvoice(t, 3, 1);
    // An indicator not showing ascending leaves the direction ascending; only the field changes.
    t.HeaderClick("numero", false);
    EXPECT_EQ(t.SortedField(), "numero");
    EXPECT_EQ(t.sortDirection(), SortDirection::Ascending);
    EXPECT_EQ(numbers(t), (std::vector<int>{1, 2}));
    t.HeaderClick("numero", true);
    EXPECT_EQ(t.sortDirection(), SortDirection::Descending);
    // Once descending, later clicks keep it descending.
    t.HeaderClick("data", false);
    EXPECT_EQ(t.SortedField(), "data");
    EXPECT_EQ(t.sortDirection(), SortDirection::Descending);
    EXPECT_EQ(numbers(t), (std::vector<int>{2, 1}));
}

TEST(MemTable, SortByTakesFieldAndDirectionAtOnce) {
    TMemTable t = invoices();
    addInvoice(t, 5, 2);
    addInvoice(t, 3, 1);
    addInvoice(t, 4, 3);
    // Days 5, 3, 4 carry numeri 2, 1, 3; descending on numero gives 3, 2, 1.
    t.SortBy("numero", SortDirection::Descending);
    EXPECT_EQ(numbers(t), (std::vector<int>{3, 2, 1}));
    // A descending order does not carry over to the next field.
    t.SortBy("data", SortDirection::Ascending);
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_EQ(t.SortedField(), "data");
    EXPECT_EQ(t.sortDirection(), SortDirection::Ascending);
    EXPECT_EQ(numbers(t), (std::vector<int>{1, 3, 2}));
}

TEST(MemTable, HeaderClickOnClosedTableOnlyChangesTheSort) {
    TMemTable t = invoices();
    t.Close();
    t.HeaderClick("numero", true);
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.SortedField(), "numero");
    EXPECT_EQ(t.sortDirection(), SortDirection::Descending);
}

TEST(MemTable, CloseAndOpenEmptyTheTableButKeepSort) {
    TMemTable t = invoices();
    t.SetSortedField("numero");
    t.SetSortDirection(SortDirection::Descending);
    addInvoice(t, 1, 1);
    // Close discards every row, and Open starts from an empty table, yet the sort field and
    // direction set before survive both.
    t.Close();
    EXPECT_FALSE(t.Active());
    EXPECT_EQ(t.RecordCount(), 0);
    t.Open();
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(t.SortedField(), "numero");
    EXPECT_EQ(t.sortDirection(), SortDirection::Descending);
    addInvoice(t, 1, 1);
    addInvoice(t, 1, 3);
    addInvoice(t, 1, 2);
    EXPECT_EQ(numbers(t), (std::vector<int>{3, 2, 1}));
    // Opening an open table keeps its rows.
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST(MemTable, TableWithoutSortFieldKeepsOrderOfAdding) {
    // Without a sort-field argument rows keep the order of adding, and Refresh does not reorder
    // them.
    TMemTable t("x", {{"numero", FieldType::Integer, 0}});
    for (int n : {5, 1, 3}) {
        t.Append();
        t.FieldByName("numero").setInteger(n);
        t.Post();
    }
    EXPECT_EQ(numbers(t), (std::vector<int>{5, 1, 3}));
    t.Refresh();
    EXPECT_EQ(numbers(t), (std::vector<int>{5, 1, 3}));
}

TEST(MemTable, EditedRowMovesToItsPlaceAndStaysCurrent) {
    TMemTable t = invoices();
    addInvoice(t, 1, 1);
    addInvoice(t, 2, 2);
    addInvoice(t, 3, 3);
    t.First();
    t.Edit();
    t.FieldByName("data").setDateTime(TDateTime::fromDate(2024, 3, 10));
    t.Post();
    EXPECT_EQ(t.FieldByName("numero").asInteger(), 1);
    // The edited row (numero 1) moves from row 0 to row 2, after days 2 and 3, and the cursor
    // moves with it.
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(numbers(t), (std::vector<int>{2, 3, 1}));
    // Back to an equal key: its RecId puts it before the later rows.
    t.Locate("numero", {std::int64_t{1}});
    t.Edit();
    // Day 2 equals numero 2's key; RecId 1 is lower than 2, so the row lands before it.
    t.FieldByName("data").setDateTime(TDateTime::fromDate(2024, 3, 2));
    t.Post();
    EXPECT_EQ(numbers(t), (std::vector<int>{1, 2, 3}));
}

TEST(MemTable, TextIsCutToItsWidthInCharacters) {
    TMemTable t = invoices();
    t.Append();
    t.FieldByName("descrizione").setString(std::string(35, 'x'));
    // The cut happens when the value is written, before Post: 35 characters become 30.
    EXPECT_EQ(t.FieldByName("descrizione").asString(), std::string(30, 'x'));
    t.Post();
    EXPECT_EQ(t.FieldByName("descrizione").asString(), std::string(30, 'x'));

    // Accented letters count as one character each.
    TMemTable s("s", {{"cap", FieldType::Text, 5}});
    s.Append();
    // Six accented letters into a width of 5 keep the first five whole, since the width counts
    // characters, not bytes.
    s.FieldByName("cap").setString("àèìòùé");
    s.Post();
    EXPECT_EQ(s.FieldByName("cap").asString(), "àèìòù");
}

TEST(MemTable, NullReadsBackAsEmptyText) {
    TMemTable t("n", {{"testo", FieldType::Text, 10},
                      {"intero", FieldType::Integer, 0},
                      {"importo", FieldType::Amount, 0},
                      {"giorno", FieldType::Date, 0}});
    t.Append();
    t.Post();
    for (const char* f : {"testo", "intero", "importo", "giorno"}) {
        EXPECT_TRUE(t.FieldByName(f).isNull()) << f;
        EXPECT_EQ(t.FieldByName(f).asString(), "") << f;
    }
    // Numeric reads of a null give zero: 0 for the integer and a default Currency for the amount.
    EXPECT_EQ(t.FieldByName("intero").asInteger(), 0);
    EXPECT_EQ(t.FieldByName("importo").asCurrency(), Currency());
    // An empty text written to a text field is a value, not null.
    t.Edit();
    t.FieldByName("testo").setString("");
    // The same empty string written to an Integer field stores null instead.
    t.FieldByName("intero").setString("");
    t.Post();
    EXPECT_FALSE(t.FieldByName("testo").isNull());
    EXPECT_TRUE(t.FieldByName("intero").isNull());
    t.Edit();
    // clear makes a Text field null again, and asString still reads it as empty.
    t.FieldByName("testo").clear();
    t.Post();
    EXPECT_TRUE(t.FieldByName("testo").isNull());
    EXPECT_EQ(t.FieldByName("testo").asString(), "");
}

// One parameter row: the field type, the value passed to setValue, and the expected asString and
// editText.
struct TextCase {
    FieldType type;
    Value value;
    std::string asString;
    std::string editText;
};

// Names the case in test output by what it expects.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << '"' << c.asString << "\" / \"" << c.editText << '"';
}

class FieldTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(FieldTexts, AsStringAndEditText) {
    const TextCase& c = GetParam();
    TMemTable t("t", {{"f", c.type, 20}});
    t.Append();
    t.FieldByName("f").setValue(c.value);
    t.Post();
    EXPECT_EQ(t.FieldByName("f").asString(), c.asString);
    EXPECT_EQ(t.FieldByName("f").editText(), c.editText);
    // editTextAt takes row then column; column 1 because column 0 is RecId.
    EXPECT_EQ(t.editTextAt(0, 1), c.editText);
}

// A Date field drops the time of day, and a DateTime with a zero time prints only the date. An
// Amount holds four decimals in raw units: raw 455000 is 45,5 in asString and 45,50 in editText,
// and raw -12345678 shows all four decimals but edits rounded to -1234,57. Strings are parsed by
// the field's type, a one-digit day and month coming back zero-padded. Text stores an integer or a
// date in its text form.
INSTANTIATE_TEST_SUITE_P(
    MemTable, FieldTexts,
    ::testing::Values(
        TextCase{FieldType::Integer, std::int64_t{-42}, "-42", "-42"},
        TextCase{FieldType::SmallInt, std::string("123"), "123", "123"},
        TextCase{FieldType::Date, TDateTime::fromDateTime(2024, 3, 5, 10, 30, 0), "05/03/2024",
                 "05/03/2024"},
        TextCase{FieldType::DateTime, TDateTime::fromDateTime(2024, 3, 5, 9, 5, 7),
                 "05/03/2024 09:05:07", "05/03/2024 09:05:07"},
        TextCase{FieldType::DateTime, TDateTime::fromDate(2024, 3, 5), "05/03/2024", "05/03/2024"},
        TextCase{FieldType::Amount, Currency::fromRaw(455000), "45,5", "45,50"},
        TextCase{FieldType::Amount, Currency::fromRaw(-12345678), "-1234,5678", "-1234,57"},
        TextCase{FieldType::Amount, std::string("1234,5"), "1234,5", "1234,50"},
        TextCase{FieldType::Text, std::int64_t{7}, "7", "7"},
        TextCase{FieldType::Text, TDateTime::fromDate(2024, 3, 5), "05/03/2024", "05/03/2024"},
        TextCase{FieldType::Date, std::string("5/3/2024"), "05/03/2024", "05/03/2024"}));

TEST(MemTable, WholeNumbersOutOfRangeAreRefused) {
    TMemTable t("r", {{"i", FieldType::Integer, 0}, {"s", FieldType::SmallInt, 0}});
    t.Append();
    // The bounds themselves are accepted: 32-bit for Integer and 16-bit for SmallInt.
    t.FieldByName("i").setInteger(2147483647);
    t.FieldByName("s").setInteger(-32768);
    // One past the bound throws EFuoriIntervallo and leaves the stored value as it was, as the
    // reads after Post show.
    EXPECT_THROW(t.FieldByName("i").setInteger(2147483648LL), EFuoriIntervallo);
    EXPECT_THROW(t.FieldByName("s").setInteger(32768), EFuoriIntervallo);
    // Text that is not a whole number throws EConvertError, again without changing the field.
    EXPECT_THROW(t.FieldByName("i").setString("12a"), EConvertError);
    t.Post();
    EXPECT_EQ(t.FieldByName("i").asInteger(), 2147483647);
    EXPECT_EQ(t.FieldByName("s").asInteger(), -32768);
}

TEST(MemTable, WritingNeedsEditOrInsertAndRecIdIsReadOnly) {
    TMemTable t = invoices();
    addInvoice(t, 1, 1);
    // After Post the table is browsing, and a write without Edit or Append throws.
    EXPECT_THROW(t.FieldByName("numero").setInteger(2), Error);
    t.Edit();
    // RecId rejects writes even in edit mode; Cancel then drops the edit and restores numero 1.
    EXPECT_THROW(t.FieldByName("RecId").setInteger(9), Error);
    t.Cancel();
    EXPECT_EQ(t.FieldByName("numero").asInteger(), 1);
}

TEST(MemTable, CancelDiscardsAnAppendedRow) {
    TMemTable t = invoices();
    addInvoice(t, 1, 1);
    t.Append();
    t.FieldByName("numero").setInteger(2);
    // Cancel removes the appended row entirely and makes the earlier row current again.
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldByName("numero").asInteger(), 1);
}

TEST(MemTable, WalkingPostsAPendingEdit) {
    TMemTable t = invoices();
    addInvoice(t, 1, 1);
    addInvoice(t, 2, 2);
    t.First();
    t.Edit();
    t.FieldByName("descrizione").setString("nuova");
    // Moving with Next during an edit posts the change first, so it is found on returning to the
    // first row.
    t.Next();
    t.First();
    EXPECT_EQ(t.FieldByName("descrizione").asString(), "nuova");
}

TEST(MemTable, EofAfterTheLastRowAndOnEmptyTable) {
    TMemTable t = invoices();
    t.First();
    EXPECT_TRUE(t.Eof());
    // On an empty table First gives Eof with RecNo -1.
    EXPECT_EQ(t.RecNo(), -1);
    addInvoice(t, 1, 1);
    EXPECT_FALSE(t.Eof());
    t.Next();
    EXPECT_TRUE(t.Eof());
    // Past the last row Eof is true, yet the fields still read the last row.
    EXPECT_EQ(t.FieldByName("numero").asInteger(), 1);
}

TEST(MemTable, DeleteMakesTheFollowingRowCurrent) {
    TMemTable t = invoices();
    for (int i = 1; i <= 3; ++i)
        addInvoice(t, i, i);
    // Rows hold numeri 1, 2, 3; deleting row 1 makes the row that followed it (3) current.
    t.moveTo(1);
    t.Delete();
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldByName("numero").asInteger(), 3);
    // The deleted row was the last, so the one before it (1) becomes current.
    t.Delete();
    EXPECT_EQ(t.FieldByName("numero").asInteger(), 1);
    EXPECT_FALSE(t.Locate("numero", {std::int64_t{3}}));
    t.Delete();
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_TRUE(t.Eof());
    EXPECT_THROW(t.Delete(), Error);
}

TEST(MemTable, PositionalAccessAndGridEdits) {
    TMemTable t = invoices();
    addInvoice(t, 2, 1);
    addInvoice(t, 3, 2);
    // valueAt takes row then column; row 1, column 2 is numero of the day-3 row.
    EXPECT_EQ(std::get<std::int64_t>(t.valueAt(1, 2)), 2);
    // Setting row 1's date to day 1 re-sorts it to row 0.
    t.setValueAt(1, 1, TDateTime::fromDate(2024, 3, 1));
    EXPECT_EQ(std::get<std::int64_t>(t.valueAt(0, 2)), 2);
    // An inserted empty row has a null date: first in ascending order.
    t.insertRowAt(2);
    EXPECT_EQ(t.RecordCount(), 3);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(t.valueAt(0, 1)));
    // Row 0 is the empty row just inserted; deleting by position removes it.
    t.deleteRowAt(0);
    EXPECT_EQ(t.RecordCount(), 2);

    TMemTable u("u", {{"n", FieldType::Integer, 0}});
    for (int i = 0; i < 3; ++i)
        u.insertRowAt(0);
    u.setValueAt(1, 1, std::int64_t{5});
    EXPECT_EQ(std::get<std::int64_t>(u.valueAt(1, 1)), 5);
    // Inserting at row 1 pushes the 5 down to row 2, where Locate then finds it and makes it
    // current.
    u.insertRowAt(1);
    EXPECT_EQ(std::get<std::int64_t>(u.valueAt(2, 1)), 5);
    EXPECT_TRUE(u.Locate("n", {std::int64_t{5}}));
    EXPECT_EQ(u.RecNo(), 2);
}
