#include "platform/CodePage.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace ledrix {
namespace {

TEST(Utf8, LengthAndLeftCountCharacters) {
    struct {
        const char* text;
        std::size_t length;
        std::size_t n;
        const char* left;
    } cases[] = {
        {"", 0, 3, ""},
        {"RA1045", 6, 2, "RA"},
        {"Città", 5, 4, "Citt"},
        {"Città", 5, 5, "Città"},
        {"€uro", 4, 1, "€"},
        {"a\xF0\x9F\x98\x80z", 3, 2, "a\xF0\x9F\x98\x80"},
        // An invalid byte counts as one character and is kept.
        {"a\xFFz", 3, 2, "a\xFF"},
        {"\xC3", 1, 1, "\xC3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8Length(c.text), c.length) << c.text;
        EXPECT_EQ(Utf8Left(c.text, c.n), c.left) << c.text;
    }
    EXPECT_EQ(Utf8Mid("àbcdé", 1, 3), "bcd");
    EXPECT_EQ(Utf8Mid("àbcdé", 4, 9), "é");
    EXPECT_EQ(Utf8Mid("àbc", 7, 1), "");
}

TEST(Utf8, CaseAndTrim) {
    EXPECT_TRUE(SameText("D00010", "d00010"));
    EXPECT_TRUE(SameText("Città", "CITTÀ"));
    EXPECT_TRUE(SameText("Œuvre", "œUVRE"));
    EXPECT_FALSE(SameText("AB", "ABC"));
    EXPECT_FALSE(SameText("à", "a"));
    EXPECT_EQ(Utf8Upper("perché àèìòù ÿ"), "PERCHÉ ÀÈÌÒÙ Ÿ");
    EXPECT_EQ(Utf8Lower("PERCHÉ ÀÈ Ł"), "perché àè ł");
    EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
}

TEST(CodePage, Windows1252RoundTripOfEveryByte) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::string utf8 = Win1252ToUtf8(all);
    EXPECT_EQ(Utf8Length(utf8), 256u);
    EXPECT_EQ(Utf8ToWin1252(utf8), all);
}

TEST(CodePage, EncodeAndDecode) {
    struct {
        const char* utf8;
        const char* cp1252;
    } cases[] = {
        {"Città", "Citt\xE0"},
        {"€ 10", "\x80 10"},
        {"l’anno “x”", "l\x92"
                       "anno \x93x\x94"},
        {"Žš", "\x8E\x9A"},
        // Not in the code page.
        {"Ł😀", "??"},
        {"\xFF", "?"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWin1252(c.utf8), c.cp1252) << c.utf8;
    }
    EXPECT_EQ(Win1252ToUtf8("Citt\xE0 \x80"), "Città €");
    // ISO 8859-1 maps the C1 range to control characters, Windows-1252 to symbols.
    EXPECT_EQ(Latin1ToUtf8("\xE0\x80"), "à\xC2\x80");
    EXPECT_EQ(DatabaseTextToUtf8("S\xE0nchez \x80"), "Sànchez €");
}

// Text for a database keeps a byte that is not UTF-8 (its columns hold raw bytes); the files
// write "?" for it. Characters outside the code page are "?" for both.
TEST(CodePage, InvalidBytesKeptForTheDatabaseOnly) {
    struct {
        std::string utf8, database, file;
        bool valid;
    } cases[] = {
        {"Città €", "Citt\xE0 \x80", "Citt\xE0 \x80", true},
        {"a\xE0z", "a\xE0z", "a?z", false},
        {"\xC3", "\xC3", "?", false},
        {"\xE2\x82", "\xE2\x82", "??", false},
        {"\xC0\xAF", "\xC0\xAF", "??", false},          // overlong
        {"\xED\xA0\x80", "\xED\xA0\x80", "???", false}, // surrogate
        {"\xEF\xBF\xBD", "?", "?", true},               // U+FFFD itself
        {"Ł x\x85", "? x\x85", "? x?", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToWin1252KeepInvalid(c.utf8), c.database) << c.utf8;
        EXPECT_EQ(Utf8ToWin1252(c.utf8), c.file) << c.utf8;
        EXPECT_EQ(Utf8Valid(c.utf8), c.valid) << c.utf8;
    }
}

} // namespace
} // namespace ledrix
