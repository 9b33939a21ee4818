/*
 * Checks the date-time value kept as a count of days from 30 December 1899. Its whole part is the
 * date and its fraction is the time of day. The cases cover serial numbers, calendar rules, time
 * decoding, today and now, the day/month/year text with its parsing and error message, and the
 * compact date codes built from the same value.
 */
#include "platform/DateTime.h"
#include "platform/DateCodes.h"
#include "platform/Errors.h"
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace ledrix {
namespace {

// Serial 0 is 30 December 1899, a Saturday, so its day of the week is 7. Counting on, 31 December
// is 1 and 1 January 1900 is 2. 1 March 1900 is 2 + 31 + 28 = 61, because 1900 has no 29 February.
// Dates before the epoch, such as the year 1000, are negative.
TEST(DateTime, SerialNumbersOfKnownDates) {
    struct {
        int y, m, d;
        double serial;
        int dayOfWeek; // 1 = Sunday
        int dayOfYear;
    } cases[] = {
        {1899, 12, 30, 0, 7, 364},       {1899, 12, 31, 1, 1, 365},   {1900, 1, 1, 2, 2, 1},
        {1900, 3, 1, 61, 5, 60},         {2000, 2, 29, 36585, 3, 60}, {2000, 12, 31, 36891, 1, 366},
        {2024, 3, 5, 45356, 3, 65},      {2025, 1, 1, 45658, 4, 1},   {1999, 12, 31, 36525, 6, 365},
        {9999, 12, 31, 2958465, 6, 365}, {1000, 1, 1, -328716, 4, 1},
    };
    for (const auto& c : cases) {
        const TDateTime t = TDateTime::fromDate(c.y, c.m, c.d);
        EXPECT_EQ(t.value(), c.serial) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(t.year(), c.y);
        EXPECT_EQ(t.month(), c.m);
        EXPECT_EQ(t.day(), c.d);
        EXPECT_EQ(t.dayOfWeek(), c.dayOfWeek) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(t.dayOfYear(), c.dayOfYear) << c.y << "-" << c.m << "-" << c.d;
        // The time of day does not change the date.
        const TDateTime evening = TDateTime::fromDateTime(c.y, c.m, c.d, 18, 0, 0);
        EXPECT_EQ(evening.day(), c.d);
        EXPECT_EQ(evening.dayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(evening.datePart(), t);
    }
}

TEST(DateTime, CalendarHelpers) {
    EXPECT_TRUE(TDateTime::isLeapYear(2000));
    EXPECT_FALSE(TDateTime::isLeapYear(1900));
    EXPECT_TRUE(TDateTime::isLeapYear(2024));
    EXPECT_EQ(TDateTime::daysInMonth(2024, 2), 29);
    EXPECT_EQ(TDateTime::daysInMonth(2023, 2), 28);
    EXPECT_EQ(TDateTime::daysInMonth(2023, 4), 30);
    EXPECT_FALSE(TDateTime::isValidDate(2023, 2, 29));
    EXPECT_FALSE(TDateTime::isValidDate(2023, 13, 1));
    EXPECT_FALSE(TDateTime::isValidDate(2023, 0, 1));
    // fromDate refuses an invalid date with the conversion error rather than rolling it over into
    // the next month.
    EXPECT_THROW(TDateTime::fromDate(2023, 2, 29), EConvertError);
}

TEST(DateTime, TimeOfDay) {
    const TDateTime t = TDateTime::fromDateTime(2024, 3, 5, 13, 45, 30, 250);
    int h, m, s, ms;
    t.decodeTime(h, m, s, ms);
    EXPECT_EQ(h, 13);
    EXPECT_EQ(m, 45);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(ms, 250);
    // The activation-date default: 30 December 1899, 00:03:05.
    TDateTime(0.002142033283901796).decodeTime(h, m, s, ms);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(m, 3);
    EXPECT_EQ(s, 5);
    EXPECT_EQ(TDateTime(0.002142033283901796).datePart().value(), 0.0);
}

TEST(DateTime, TodayIsTheLocalDate) {
    const std::tm local = localTime(std::time(nullptr));
    const TDateTime today = TDateTime::today();
    // today carries no time of day, so its value equals its own date part.
    EXPECT_EQ(today.value(), today.datePart().value());
    // Tolerate a run across midnight.
    const TDateTime expected =
        TDateTime::fromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    EXPECT_LE(std::abs(today.value() - expected.value()), 1.0);
    // now is today plus the time of day, so it is expected to be at least today's value.
    EXPECT_GE(TDateTime::now().value(), today.value());
}

// The text form is dd/mm/yyyy with zero padding. Parsing trims blanks and accepts a one-digit day
// or month, and a two-digit year is placed in a century: 25 gives 2025 and 99 gives 1999. Any
// other separator, a missing part, trailing text or an impossible day or month fails.
TEST(DateTime, ShortDateTextAndParsing) {
    EXPECT_EQ(DateToStr(TDateTime(0.002142033283901796)), "30/12/1899");
    EXPECT_EQ(DateToStr(TDateTime::fromDateTime(2024, 3, 5, 18, 0, 0)), "05/03/2024");
    EXPECT_EQ(DateToStr(TDateTime::fromDate(1000, 1, 1)), "01/01/1000");

    struct {
        const char* text;
        int y, m, d;
    } ok[] = {{"30/12/1899", 1899, 12, 30},  {"5/3/2024", 2024, 3, 5}, {"05/03/2024", 2024, 3, 5},
              {" 29/02/2000 ", 2000, 2, 29}, {"1/1/25", 2025, 1, 1},   {"31/12/99", 1999, 12, 31}};
    for (const auto& c : ok) {
        EXPECT_EQ(StrToDate(c.text), TDateTime::fromDate(c.y, c.m, c.d)) << c.text;
    }
    for (const char* bad : {"", "abc", "30/02/2024", "2024-03-05", "5/3", "5/3/2024x", "32/1/2024",
                            "1/13/2024", "05.03.2024", "5//2024"}) {
        // A failed TryStrToDate must leave the output untouched, so the output starts at 123 and
        // is checked afterwards.
        TDateTime d(123.0);
        EXPECT_FALSE(TryStrToDate(bad, d)) << bad;
        EXPECT_EQ(d.value(), 123.0) << bad;
        try {
            StrToDate(bad);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "«" + std::string(bad) + "» non è una data");
        }
    }
}

// The first code is year, month and day with a four-digit year. The second is day, month and the
// last two year digits, so the epoch gives 301299.
TEST(DateCodes, YearMonthDayAndDayMonthYear) {
    EXPECT_EQ(DataAAAAMMGG(TDateTime::fromDate(2024, 3, 5)), "20240305");
    EXPECT_EQ(DataGGMMAA(TDateTime::fromDate(2024, 3, 5)), "050324");
    EXPECT_EQ(DataGGMMAA(TDateTime::fromDate(2000, 10, 20)), "201000");
    EXPECT_EQ(DataGGMMAA(TDateTime(0.002142033283901796)), "301299");
}

} // namespace
} // namespace ledrix

namespace ledrix {
namespace {

// A negative value keeps its fraction as the time past midnight. -1.25 is day -1, 29 December, at
// 0.25 of a day, which is 6:00. Reading the fraction from the floor would give 18:00 on 28
// December instead.
TEST(DateTime, BeforeTheEpochTheFractionIsStillTheTimeOfDay) {
    const TDateTime t = TDateTime::fromDateTime(1899, 12, 29, 6, 0, 0);
    EXPECT_DOUBLE_EQ(t.value(), -1.25);
    EXPECT_EQ(t.day(), 29);
    EXPECT_EQ(t.datePart(), TDateTime::fromDate(1899, 12, 29));
    EXPECT_EQ(DateToStr(t), "29/12/1899");
    int h, m, s, ms;
    t.decodeTime(h, m, s, ms);
    EXPECT_EQ(h, 6);
}

} // namespace
} // namespace ledrix
