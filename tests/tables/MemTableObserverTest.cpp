/*
 * Checks the notifications TMemTable sends to a registered TableObserver. Inserts and removals
 * come as a begin/end pair around the change. An edit that leaves the row in place comes as one
 * rowChanged. A key edit that moves the row, a sort change, Refresh or Close comes as one reset
 * pair. The Recorder tags each call with the row count at that moment, so the expected strings
 * show whether the change had happened yet. DisableControls nests, and only the EnableControls
 * that ends the nesting sends a single reset for everything done meanwhile.
 */
#include "tables/MemTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ledrix;

namespace {

// Records the notifications and, on each one, the row count the table shows at that moment.
class Recorder : public TableObserver {
public:
    explicit Recorder(TMemTable& t) : t_(t) {}
    void beginReset() override { log("beginReset"); }
    void endReset() override { log("endReset"); }
    void beginInsertRow(int row) override { log("beginInsert " + std::to_string(row)); }
    void endInsertRow() override { log("endInsert"); }
    void beginRemoveRow(int row) override { log("beginRemove " + std::to_string(row)); }
    void endRemoveRow() override { log("endRemove"); }
    void rowChanged(int row) override { log("changed " + std::to_string(row)); }

    std::vector<std::string> events;

private:
    // The suffix is RecordCount at call time: a begin event shows the count before the change and
    // an end event the count after, as in /0 then /1 for the first insert.
    void log(const std::string& e) {
        events.push_back(e + " /" + std::to_string(t_.RecordCount()));
    }
    // Held by reference, so the table must outlive the recorder; each test declares the table
    // first.
    TMemTable& t_;
};

void add(TMemTable& t, int k) {
    t.Append();
    t.FieldByName("k").setInteger(k);
    t.Post();
}

using Events = std::vector<std::string>;

} // namespace

TEST(MemTableObserver, RowNotificationsComeBeforeAndAfterTheChange) {
    TMemTable t("o", {{"k", FieldType::Integer, 0}, {"s", FieldType::Text, 5}}, "k");
    Recorder r(t);
    t.addObserver(&r);
    add(t, 5);
    // Key 3 sorts before key 5, so the second insert is also announced at row 0.
    add(t, 3);
    EXPECT_EQ(r.events,
              (Events{"beginInsert 0 /0", "endInsert /1", "beginInsert 0 /1", "endInsert /2"}));
    r.events.clear();
    // Key 5 now sits at row 1; changing only s keeps it there, so a single rowChanged is sent.
    t.Locate("k", {std::int64_t{5}});
    t.Edit();
    t.FieldByName("s").setString("x");
    t.Post();
    EXPECT_EQ(r.events, (Events{"changed 1 /2"}));
    r.events.clear();
    // A row that moves: one reset.
    t.Edit();
    // Key 1 puts the row before key 3: the move is announced as one reset with the count
    // unchanged, and the cursor follows the row to row 0.
    t.FieldByName("k").setInteger(1);
    t.Post();
    EXPECT_EQ(r.events, (Events{"beginReset /2", "endReset /2"}));
    EXPECT_EQ(t.RecNo(), 0);
    r.events.clear();
    t.Delete();
    EXPECT_EQ(r.events, (Events{"beginRemove 0 /2", "endRemove /1"}));
    r.events.clear();
    t.removeObserver(&r);
    add(t, 9);
    EXPECT_TRUE(r.events.empty());
}

TEST(MemTableObserver, NestedSuspensionGivesOneResetOnTheLastResume) {
    TMemTable t("o", {{"k", FieldType::Integer, 0}}, "k");
    Recorder r(t);
    t.addObserver(&r);
    t.DisableControls();
    t.DisableControls();
    EXPECT_TRUE(t.ControlsDisabled());
    add(t, 2);
    t.Close();
    t.Open();
    add(t, 1);
    t.SetSortDirection(SortDirection::Descending);
    t.EnableControls();
    EXPECT_TRUE(t.ControlsDisabled());
    add(t, 3);
    EXPECT_TRUE(r.events.empty());
    t.EnableControls();
    EXPECT_FALSE(t.ControlsDisabled());
    // Two rows remain, because Close dropped key 2 and then keys 1 and 3 were added; all of it is
    // folded into this one reset.
    EXPECT_EQ(r.events, (Events{"beginReset /2", "endReset /2"}));
    // A resume without a suspension does nothing.
    r.events.clear();
    t.EnableControls();
    EXPECT_TRUE(r.events.empty());
    add(t, 0);
    // In descending order, keys 3, 1, 0 put the new row last, at row 2.
    EXPECT_EQ(r.events, (Events{"beginInsert 2 /2", "endInsert /3"}));
}

TEST(MemTableObserver, CloseSortAndRefreshReset) {
    TMemTable t("o", {{"k", FieldType::Integer, 0}}, "k");
    add(t, 1);
    Recorder r(t);
    t.addObserver(&r);
    t.SetSortedField("RecId");
    t.Refresh();
    t.Close();
    // Close empties the table between its begin and its end, so its endReset shows /0.
    EXPECT_EQ(r.events, (Events{"beginReset /1", "endReset /1", "beginReset /1", "endReset /1",
                                "beginReset /1", "endReset /0"}));
}
