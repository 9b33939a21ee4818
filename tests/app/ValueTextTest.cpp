// The grid's text of a value, with Qt and without (the column widths are measured on the
// latter): the same characters, Italian conventions.
#include "widgets/ValueText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace ledrix {
namespace {

TEST(ValueText, AmountsWithTwoDecimalsAndThousandsPoints) {
    const struct {
        std::int64_t raw; // ten-thousandths
        const char* text;
    } cases[] = {
        {0, "0,00"},
        {49, "0,00"},  // rounds to zero cents
        {-49, "0,00"}, // and then has no sign
        {50, "0,01"},  // half a cent away from zero
        {-50, "-0,01"},
        {12345000, "1.234,50"},
        {9999950, "1.000,00"}, // rounding carries into the thousands
        {1000000, "100,00"},
        {-12345678900, "-1.234.567,89"},
        {std::numeric_limits<std::int64_t>::max(), "922.337.203.685.477,58"},
        {std::numeric_limits<std::int64_t>::min(), "-922.337.203.685.477,58"},
    };
    for (const auto& c : cases) {
        const Currency amount = Currency::fromRaw(c.raw);
        EXPECT_EQ(displayTextUtf8(amount, FieldType::Amount), c.text) << c.raw;
        EXPECT_EQ(groupedAmountText(amount).toStdString(), c.text) << c.raw;
        EXPECT_EQ(displayText(amount, FieldType::Amount).toStdString(), c.text) << c.raw;
    }
}

TEST(ValueText, OtherValuesTheSameWithAndWithoutQt) {
    const struct {
        Value value;
        FieldType type;
        const char* text;
    } cases[] = {
        {std::string("Città àèìòù €"), FieldType::Text, "Città àèìòù €"},
        {std::int64_t{-42}, FieldType::Integer, "-42"},
        {TDateTime::fromDate(2024, 3, 5), FieldType::Date, "05/03/2024"},
        {std::monostate{}, FieldType::Text, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(displayTextUtf8(c.value, c.type), c.text);
        EXPECT_EQ(displayText(c.value, c.type).toStdString(), c.text);
    }
}

} // namespace
} // namespace ledrix
