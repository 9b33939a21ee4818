/*
 * Checks the text-to-number conversions and the fixed-point currency type. Integer parsing comes
 * in three forms: one throws, one is a Try form and one returns a default, and they must agree
 * case by case. The INI variant accepts a narrower syntax. Currency keeps ten-thousandths in a
 * 64-bit integer, so sums of values read from doubles stay exact, and its two text forms differ in
 * trimming and rounding.
 */
#include "platform/Convert.h"
#include "platform/Currency.h"
#include "platform/CurrencyText.h"
#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <limits>

namespace ledrix {
namespace {

// The accepted forms are an optional sign, leading blanks, leading zeros, and hex after '$' or
// '0x'. Hex is read as a 32-bit pattern, so '$FFFFFFFF' gives -1, while '$100000000' needs a ninth
// digit and fails. A trailing blank, a blank after the sign and a decimal past the range, such as
// 2147483648, also fail.
TEST(Convert, StrToIntAcceptsWhatTheConversionsAccept) {
    struct {
        const char* text;
        std::int32_t value;
    } ok[] = {{"0", 0},
              {"42", 42},
              {"-7", -7},
              {"+7", 7},
              {"  15", 15},
              {"007", 7},
              {"$1F", 31},
              {"0x1f", 31},
              {"0X10", 16},
              {"2147483647", 2147483647},
              {"-2147483648", std::numeric_limits<std::int32_t>::min()},
              {"$FFFFFFFF", -1}};
    for (const auto& c : ok) {
        // Starts away from every expected value, so a success that leaves the output unassigned is
        // caught.
        std::int32_t v = 12345;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    }
    for (const char* bad : {"", " ", "abc", "12a", "1 ", "2147483648", "-2147483649", "1.5", "0x",
                            "$", "- 1", "$100000000"}) {
        std::int32_t v = 99;
        EXPECT_FALSE(TryStrToInt(bad, v)) << bad;
        EXPECT_EQ(StrToIntDef(bad, -3), -3) << bad;
        try {
            StrToInt(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            // The message quotes the input as given, in guillemets, even when the input is empty.
            EXPECT_EQ(std::string(e.what()), "«" + std::string(bad) + "» non è un numero intero");
        }
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
}

// Only decimal or '0x' hex is accepted, with no '$'. Hex still wraps as 32 bits, so 0xFFFFFFFF
// gives -1, but a ninth digit, as in 0x123456789, fails, and so does a decimal past the 32-bit
// range.
TEST(Convert, IniIntegerIsDecimalOrZeroXHex) {
    struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {{"5", true, 5},           {"0x5", true, 5},         {"0X1a", true, 26},
                 {"-12", true, -12},       {"0xFFFFFFFF", true, -1}, {"abc", false, 0},
                 {"", false, 0},           {"yes", false, 0},        {"0x", false, 0},
                 {"$5", false, 0},         {"5 5", false, 0},        {"0x123456789", false, 0},
                 {"99999999999", false, 0}};
    for (const auto& c : cases) {
        std::int32_t v = 0;
        EXPECT_EQ(TryParseIniInteger(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

// One unit is raw 10000, so 0.1 becomes 1000 and 1234.5599999999999 rounds to 12345600. Ten
// additions of 1000 give exactly 10000, the raw value of fromInt(1).
TEST(Currency, ExactSumsAndRoundingFromDouble) {
    EXPECT_EQ(Currency::fromDouble(1234.5599999999999).raw(), 12345600);
    EXPECT_EQ(Currency::fromDouble(0.1).raw(), 1000);
    EXPECT_EQ(Currency::fromDouble(-45.50).raw(), -455000);
    EXPECT_EQ(Currency::fromDouble(0.00005).raw(), 1); // halves away from zero
    EXPECT_EQ(Currency::fromDouble(-0.00005).raw(), -1);
    EXPECT_EQ(Currency::fromDouble(0.00004).raw(), 0);
    Currency sum;
    for (int i = 0; i < 10; ++i)
        sum += Currency::fromDouble(0.1);
    EXPECT_EQ(sum, Currency::fromInt(1));
    EXPECT_EQ(Currency::fromInt(3) - Currency::fromRaw(1), Currency::fromRaw(29999));
    EXPECT_EQ((-Currency::fromInt(2)).raw(), -20000);
    EXPECT_LT(Currency::fromRaw(-1), Currency());
    EXPECT_DOUBLE_EQ(Currency::fromRaw(12345).toDouble(), 1.2345);
}

// CurrToStr drops trailing zeros and uses a comma. CurrToStrF rounds to two places, halves away
// from zero: 12345650 is 1234,565 and becomes 1234,57, 99995 carries to 10,00, and -1 becomes 0,00
// with no sign.
TEST(Currency, Texts) {
    struct {
        std::int64_t raw;
        const char* plain;
        const char* fixed2;
    } cases[] = {
        {1220000, "122", "122,00"},
        {-455000, "-45,5", "-45,50"},
        {500, "0,05", "0,05"},
        {12345678, "1234,5678", "1234,57"},
        {12345650, "1234,565", "1234,57"},
        {12345649, "1234,5649", "1234,56"},
        {-12345650, "-1234,565", "-1234,57"},
        {0, "0", "0,00"},
        {1, "0,0001", "0,00"},
        {-1, "-0,0001", "0,00"},
        {99995, "9,9995", "10,00"},
        {12345678901234567, "1234567890123,4567", "1234567890123,46"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrToStr(Currency::fromRaw(c.raw)), c.plain) << c.raw;
        EXPECT_EQ(CurrToStrF(Currency::fromRaw(c.raw)), c.fixed2) << c.raw;
    }
    // The digit count can be given: 0 rounds 1234,5678 to 1235, and 4 shows all four places.
    EXPECT_EQ(CurrToStrF(Currency::fromRaw(12345678), 0), "1235");
    EXPECT_EQ(CurrToStrF(Currency::fromRaw(12345678), 4), "1234,5678");
    // The most negative raw value must print in full, although its magnitude has no positive int64
    // counterpart.
    EXPECT_EQ(CurrToStr(Currency::fromRaw(std::numeric_limits<std::int64_t>::min())),
              "-922337203685477,5808");
}

} // namespace
} // namespace ledrix
