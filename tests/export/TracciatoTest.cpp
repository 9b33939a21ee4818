#include "export/Tracciato.h"

#include <gtest/gtest.h>

#include <string>

namespace ledrix {
namespace {

// Each control character (C0, DEL, C1, line and paragraph separators) becomes one space; the
// characters next to them, and bytes that are not UTF-8 (written in octal), stay as they are.
TEST(Tracciato, ControlCharactersBecomeOneSpaceEach) {
    const struct {
        std::string testo;
        std::string atteso;
    } casi[] = {
        {"A\037B", "A B"},
        {"A B~", "A B~"},
        {"A\177B", "A B"},
        {"A\u0080B\u009FC", "A B C"},
        {"A\u00A0B", "A\u00A0B"},
        {"A\u2027B\u2028C\u2029D", "A\u2027B C D"},
        {"\342\200A\302", "\342\200A\302"},
        {"\205B\302\205", "\205B "},
    };
    for (const auto& c : casi)
        EXPECT_EQ(senzaCaratteriDiControllo(c.testo), c.atteso) << c.testo;
}

} // namespace
} // namespace ledrix
