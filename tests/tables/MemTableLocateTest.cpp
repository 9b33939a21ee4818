/*
 * Tests TMemTable::Locate. They check which row it lands on among equal keys in each sort
 * direction, and that a miss leaves the cursor alone. They check exact, case-sensitive values with
 * case-insensitive field names, and conversion of the searched value to the field's type. Further
 * tests cover null matching, multi-field keys kept current through edits, deletes and Close, and
 * errors for unknown fields or wrong value counts. A long random run compares everything with a
 * plain sorted model.
 */
#include "tables/MemTable.h"

#include "platform/Errors.h"
#include "tables/WorkingTables.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace ledrix;

namespace {

// Appends and posts one customer; the tests locate mostly on codice_cliente, which repeats across
// rows.
void addCustomer(TMemTable& t, const std::string& codcli, int codiceCliente,
                 const std::string& cognome) {
    t.Append();
    t.FieldByName("codcli").setString(codcli);
    t.FieldByName("codice_cliente").setInteger(codiceCliente);
    t.FieldByName("Cognome").setString(cognome);
    t.Post();
}

} // namespace

// The rows are appended out of codcli order, yet primo is at RecNo 0. Locate returns the first
// match in table order, and after reversing the direction the first match is ultimo.
TEST(MemTableLocate, FindsTheFirstRowInTableOrder) {
    TMemTable t(tableDxMemDataAnagr());
    addCustomer(t, "00000009", 7, "ultimo");
    addCustomer(t, "00000001", 7, "primo");
    addCustomer(t, "00000005", 8, "altro");
    ASSERT_TRUE(t.Locate("codice_cliente", {std::int64_t{7}}));
    EXPECT_EQ(t.FieldByName("Cognome").asString(), "primo");
    EXPECT_EQ(t.RecNo(), 0);

    t.SetSortDirection(SortDirection::Descending);
    ASSERT_TRUE(t.Locate("codice_cliente", {std::int64_t{7}}));
    EXPECT_EQ(t.FieldByName("Cognome").asString(), "ultimo");
}

// Between rows with equal keys, the descending order puts the one posted later first.
TEST(MemTableLocate, EqualKeysInADescendingTableFindTheNewest) {
    TMemTable t(tableDxMemDataAnagr());
    t.SetSortDirection(SortDirection::Descending);
    addCustomer(t, "00000001", 7, "vecchio");
    addCustomer(t, "00000001", 7, "nuovo");
    ASSERT_TRUE(t.Locate("codice_cliente", {std::int64_t{7}}));
    EXPECT_EQ(t.FieldByName("Cognome").asString(), "nuovo");
}

// First puts the cursor on "a"; the miss must leave it there.
TEST(MemTableLocate, NotFoundLeavesTheCurrentRow) {
    TMemTable t(tableDxMemDataAnagr());
    addCustomer(t, "00000001", 1, "a");
    addCustomer(t, "00000002", 2, "b");
    t.First();
    EXPECT_FALSE(t.Locate("codice_cliente", {std::int64_t{3}}));
    EXPECT_EQ(t.FieldByName("Cognome").asString(), "a");
}

// Letter case, a prefix or a trailing space all miss. The field name itself is matched without
// regard to case.
TEST(MemTableLocate, IsExactAndCaseSensitive) {
    TMemTable t(tableDxMemDataAnagr());
    addCustomer(t, "00000001", 1, "Rossi");
    EXPECT_FALSE(t.Locate("Cognome", {std::string("rossi")}));
    EXPECT_FALSE(t.Locate("Cognome", {std::string("Ross")}));
    EXPECT_FALSE(t.Locate("Cognome", {std::string("Rossi ")}));
    EXPECT_TRUE(t.Locate("COGNOME", {std::string("Rossi")}));
}

// One parameter row: the field searched, the value given, and whether the single row must be
// found.
struct ConvertCase {
    const char* field;
    Value value;
    bool found;
};

// Names the case in test output (the struct's padding would otherwise be printed as bytes).
void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << c.field << (c.found ? " found" : " not found");
}

class LocateConversion : public ::testing::TestWithParam<ConvertCase> {};

// The single row holds 123, "123", 5 March 2024 and an amount whose raw 125000 equals the text
// "12,5" in the cases below.
TEST_P(LocateConversion, ValuesAreConvertedToTheFieldType) {
    TMemTable t("m", {{"n", FieldType::Integer, 0},
                      {"s", FieldType::Text, 10},
                      {"d", FieldType::Date, 0},
                      {"a", FieldType::Amount, 0}});
    t.Append();
    t.FieldByName("n").setInteger(123);
    t.FieldByName("s").setString("123");
    t.FieldByName("d").setDateTime(TDateTime::fromDate(2024, 3, 5));
    t.FieldByName("a").setCurrency(Currency::fromRaw(125000));
    t.Post();
    const ConvertCase& c = GetParam();
    EXPECT_EQ(t.Locate(c.field, {c.value}), c.found);
}

// Text is parsed into numbers, dates (dd/mm/yyyy) and amounts ("12,5"), and an amount of 123
// matches the integer 123. Raw 1230001, a fraction above 123, does not match it. An integer
// searched in a text field becomes "123", so "0123" misses. A time of 01:00 makes a date miss, and
// the integer 12 misses the amount 12.5.
INSTANTIATE_TEST_SUITE_P(
    MemTableLocate, LocateConversion,
    ::testing::Values(
        ConvertCase{"n", std::string("123"), true}, ConvertCase{"n", std::string("abc"), false},
        ConvertCase{"n", std::string(""), false}, ConvertCase{"n", Currency::fromInt(123), true},
        ConvertCase{"n", Currency::fromRaw(1230001), false},
        ConvertCase{"n", TDateTime::fromDate(2024, 3, 5), false}, ConvertCase{"n", Value{}, false},
        ConvertCase{"s", std::int64_t{123}, true}, ConvertCase{"s", std::string("0123"), false},
        ConvertCase{"d", std::string("05/03/2024"), true},
        ConvertCase{"d", TDateTime::fromDate(2024, 3, 5), true},
        ConvertCase{"d", TDateTime::fromDateTime(2024, 3, 5, 1, 0, 0), false},
        ConvertCase{"d", std::string("xx"), false}, ConvertCase{"a", std::string("12,5"), true},
        ConvertCase{"a", Currency::fromRaw(125000), true},
        ConvertCase{"a", std::int64_t{12}, false}));

// The row is posted with no values set, so both fields are null; 0 and the empty string do not
// match null.
TEST(MemTableLocate, NullMatchesOnlyNull) {
    TMemTable t("m", {{"n", FieldType::Integer, 0}, {"s", FieldType::Text, 10}});
    t.Append();
    t.Post();
    EXPECT_TRUE(t.Locate("n", {Value{}}));
    EXPECT_FALSE(t.Locate("n", {std::int64_t{0}}));
    EXPECT_FALSE(t.Locate("s", {std::string("")}));
}

// The key lists three fields separated by semicolons, and the values are matched by position.
TEST(MemTableLocate, SeveralFieldsFollowEditsAndDeletes) {
    TMemTable t(tableIBDataSetExport());
    const auto add = [&](int cc, int nc, int autoid, const char* cf) {
        t.Append();
        t.FieldByName("CODICE_CLIENTE").setInteger(cc);
        t.FieldByName("NUMERO_CARTELLA").setInteger(nc);
        t.FieldByName("AUTOID").setInteger(autoid);
        t.FieldByName("CF").setString(cf);
        t.Post();
    };
    add(1, 1, 10, "A");
    add(1, 2, 11, "B");
    add(2, 1, 12, "C");
    const std::string key = "CODICE_CLIENTE;NUMERO_CARTELLA;AUTOID";
    ASSERT_TRUE(t.Locate(key, {std::int64_t{1}, std::int64_t{2}, std::int64_t{11}}));
    EXPECT_EQ(t.FieldByName("CF").asString(), "B");
    // The key of a located row changes: the index follows.
    t.Edit();
    t.FieldByName("AUTOID").setInteger(99);
    t.Post();
    // The old key no longer finds the row; string values are converted to integers for the new
    // one.
    EXPECT_FALSE(t.Locate(key, {std::int64_t{1}, std::int64_t{2}, std::int64_t{11}}));
    ASSERT_TRUE(t.Locate(key, {std::string("1"), std::string("2"), std::string("99")}));
    EXPECT_EQ(t.FieldByName("CF").asString(), "B");
    // Deleting the located row removes its key, and a new row with the same key is found
    // afterwards.
    t.Delete();
    EXPECT_FALSE(t.Locate(key, {std::int64_t{1}, std::int64_t{2}, std::int64_t{99}}));
    add(1, 2, 99, "D");
    ASSERT_TRUE(t.Locate(key, {std::int64_t{1}, std::int64_t{2}, std::int64_t{99}}));
    EXPECT_EQ(t.FieldByName("CF").asString(), "D");
    // Close empties the index with the rows.
    t.Close();
    t.Open();
    EXPECT_FALSE(t.Locate(key, {std::int64_t{1}, std::int64_t{2}, std::int64_t{99}}));
    add(1, 2, 99, "E");
    ASSERT_TRUE(t.Locate(key, {std::int64_t{1}, std::int64_t{2}, std::int64_t{99}}));
    EXPECT_EQ(t.FieldByName("CF").asString(), "E");
}

// Both an unknown field and two fields with one value throw Error.
TEST(MemTableLocate, WrongFieldsOrCountsAreErrors) {
    TMemTable t(tableDxMemDataAnagr());
    EXPECT_THROW(t.Locate("nessuno", {std::int64_t{1}}), Error);
    EXPECT_THROW(t.Locate("codcli;cf", {std::string("1")}), Error);
}

// Many random posts, edits, deletes and locates against a plain model of the rules.
TEST(MemTableLocate, RandomOperationsAgreeWithAPlainModel) {
    // recId is the posting order, which breaks ties between equal keys in the model.
    struct Row {
        int recId;
        int key;
        int tag;
    };
    for (const SortDirection dir : {SortDirection::Ascending, SortDirection::Descending}) {
        // The model expects rows ordered by k, with ties in posting order, and the whole order
        // reversed when descending.
        TMemTable t("r", {{"k", FieldType::Integer, 0}, {"tag", FieldType::Integer, 0}}, "k");
        t.SetSortDirection(dir);
        std::vector<Row> model;
        // A fixed seed makes every run repeat the same 6000 operations.
        std::mt19937 rng(7);
        int nextRec = 1;
        const auto sorted = [&] {
            std::vector<Row> m = model;
            std::stable_sort(m.begin(), m.end(), [&](const Row& a, const Row& b) {
                if (a.key != b.key)
                    return dir == SortDirection::Ascending ? a.key < b.key : a.key > b.key;
                return dir == SortDirection::Ascending ? a.recId < b.recId : a.recId > b.recId;
            });
            return m;
        };
        // op 0 to 5 appends (always, when the model is empty), 6 and 7 locate, 7 also edits the
        // found row, and 8 and 9 delete by position.
        for (int step = 0; step < 6000; ++step) {
            const int op = static_cast<int>(rng() % 10);
            if (op < 6 || model.empty()) {
                const int key = static_cast<int>(rng() % 50);
                t.Append();
                t.FieldByName("k").setInteger(key);
                t.FieldByName("tag").setInteger(step);
                t.Post();
                model.push_back({nextRec++, key, step});
                // After Post the cursor is on the new row.
                ASSERT_EQ(t.FieldByName("tag").asInteger(), step);
            } else if (op < 8) {
                const int key = static_cast<int>(rng() % 50);
                const std::vector<Row> m = sorted();
                const auto it =
                    std::find_if(m.begin(), m.end(), [&](const Row& r) { return r.key == key; });
                ASSERT_EQ(t.Locate("k", {std::int64_t{key}}), it != m.end());
                if (it != m.end()) {
                    ASSERT_EQ(t.FieldByName("tag").asInteger(), it->tag);
                    // The found row's RecNo must equal the index of the first matching row in the
                    // sorted model.
                    ASSERT_EQ(t.RecNo(), it - m.begin());
                    if (op == 7) {
                        const int nk = static_cast<int>(rng() % 50);
                        t.Edit();
                        t.FieldByName("k").setInteger(nk);
                        t.Post();
                        // Each tag is a distinct step number, so it identifies the edited row in
                        // the model.
                        for (Row& r : model)
                            if (r.tag == it->tag)
                                r.key = nk;
                    }
                }
            } else {
                // The table row and the model row at the same position in sorted order are the
                // same row, so its tag finds the one to erase from the model.
                const int pos = static_cast<int>(rng() % model.size());
                const int tag = sorted()[static_cast<std::size_t>(pos)].tag;
                t.deleteRowAt(pos);
                model.erase(std::find_if(model.begin(), model.end(),
                                         [&](const Row& r) { return r.tag == tag; }));
            }
        }
        // A final check compares the row count and a full scan by tag, then every 97th row read
        // through valueAt, whose column 2 must hold the tag.
        const std::vector<Row> m = sorted();
        ASSERT_EQ(t.RecordCount(), static_cast<int>(m.size()));
        std::size_t i = 0;
        for (t.First(); !t.Eof(); t.Next(), ++i)
            ASSERT_EQ(t.FieldByName("tag").asInteger(), m[i].tag);
        for (std::size_t p = 0; p < m.size(); p += 97)
            ASSERT_EQ(std::get<std::int64_t>(t.valueAt(static_cast<int>(p), 2)), m[p].tag);
    }
}
