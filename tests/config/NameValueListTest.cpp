/*
 * Checks TNameValueList, a list of lines that each split into a name and a value at their first
 * equals sign. Lookups by name ignore letter case, accented letters included, and return the first
 * line that matches.
 */
#include "config/NameValueList.h"

#include <gtest/gtest.h>

namespace ledrix {
namespace {

TEST(TNameValueList, SplitAtTheFirstEqualsAndFindTheFirstMatchIgnoringCase) {
    TNameValueList list;
    list.Add("00=D00010");
    list.Add("senza uguale");
    // Only the first '=' splits the line, so the value keeps " = " inside it.
    list.Add("D00010=Rimessa = diretta");
    // The same name in other case is never found: every lookup of d00010 stops at index 2.
    list.Add("d00010=second");
    list.Add("=vuoto");
    list.Add("Città", "Pagamento");

    EXPECT_EQ(list.Count(), 6u);
    EXPECT_EQ(list.Name(0), "00");
    EXPECT_EQ(list.Value(0), "D00010");
    // A line without '=' has an empty name and value, yet the empty name finds index 4, not this
    // line.
    EXPECT_EQ(list.Name(1), "");
    EXPECT_EQ(list.Value(1), "");
    EXPECT_FALSE(list.hasSeparator(1));
    EXPECT_EQ(list.Value(2), "Rimessa = diretta");
    EXPECT_EQ(list[5], "Città=Pagamento");

    struct {
        const char* name;
        int index;
        const char* value;
    } cases[] = {
        {"00", 0, "D00010"},
        {"d00010", 2, "Rimessa = diretta"},
        {"D00010", 2, "Rimessa = diretta"},
        {"CITTÀ", 5, "Pagamento"},
        {"senza uguale", -1, ""},
        {"", 4, "vuoto"},
        {"0", -1, ""},
        {"00 ", -1, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list.IndexOfName(c.name), c.index) << c.name;
        std::string v = "untouched";
        EXPECT_EQ(list.find(c.name, v), c.index >= 0) << c.name;
        // find leaves v unchanged when nothing matches, while values returns "" in that case.
        EXPECT_EQ(v, c.index >= 0 ? c.value : "untouched") << c.name;
        EXPECT_EQ(list.values(c.name), c.value) << c.name;
    }

    list.Delete(0);
    EXPECT_EQ(list.IndexOfName("00"), -1);
    list.Clear();
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace ledrix
