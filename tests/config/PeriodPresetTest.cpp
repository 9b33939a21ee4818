/*
 * Checks PeriodoPredefinito, which turns a period number and a given day into an inclusive range
 * from dal to al. Values 0 to 6 give today, the week so far, the month so far, the year so far,
 * yesterday, the previous week and the previous month. Any other value, as 7 and -1 show, gives
 * one fixed day for both ends. In preset 5, on a Sunday the previous week runs from Saturday to
 * Friday.
 */
#include "config/PeriodPreset.h"

#include <gtest/gtest.h>

using namespace ledrix;

namespace {

struct PresetCase {
    int periodo;
    int oggi[3];
    int dal[3];
    int al[3];
};

// Turns a {year, month, day} triple into a TDateTime at midnight.
TDateTime d(const int (&ymd)[3]) {
    return TDateTime::fromDate(ymd[0], ymd[1], ymd[2]);
}

class PeriodPresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PeriodPresetTest, GivesTheRangeOfThePreset) {
    const PresetCase& c = GetParam();
    const DateRange r = PeriodoPredefinito(c.periodo, d(c.oggi));
    EXPECT_EQ(DateToStr(r.dal), DateToStr(d(c.dal)));
    EXPECT_EQ(DateToStr(r.al), DateToStr(d(c.al)));
}

// Preset 4 on the first of March in a leap year gives 29 February, and on the first of January it
// gives the last day of the year before. Preset 6 ends on the real last day of the previous month:
// 28 or 29 in February, 31 in December across the year change.
INSTANTIATE_TEST_SUITE_P(
    Presets, PeriodPresetTest,
    ::testing::Values(PresetCase{0, {2024, 3, 6}, {2024, 3, 6}, {2024, 3, 6}},
                      // Wednesday, then Sunday: the week starts on Monday, on a Sunday on Saturday.
                      PresetCase{1, {2024, 3, 6}, {2024, 3, 4}, {2024, 3, 6}},
                      PresetCase{1, {2024, 3, 10}, {2024, 3, 9}, {2024, 3, 10}},
                      PresetCase{1, {2024, 3, 4}, {2024, 3, 4}, {2024, 3, 4}},
                      PresetCase{2, {2024, 3, 6}, {2024, 3, 1}, {2024, 3, 6}},
                      PresetCase{3, {2024, 3, 6}, {2024, 1, 1}, {2024, 3, 6}},
                      PresetCase{4, {2024, 3, 1}, {2024, 2, 29}, {2024, 2, 29}},
                      PresetCase{4, {2024, 1, 1}, {2023, 12, 31}, {2023, 12, 31}},
                      PresetCase{5, {2024, 3, 6}, {2024, 2, 26}, {2024, 3, 3}},
                      PresetCase{5, {2024, 3, 10}, {2024, 3, 2}, {2024, 3, 8}},
                      PresetCase{6, {2024, 1, 15}, {2023, 12, 1}, {2023, 12, 31}},
                      PresetCase{6, {2024, 3, 10}, {2024, 2, 1}, {2024, 2, 29}},
                      PresetCase{6, {2023, 3, 31}, {2023, 2, 1}, {2023, 2, 28}},
                      PresetCase{7, {2024, 3, 6}, {2013, 1, 1}, {2013, 1, 1}},
                      PresetCase{-1, {2024, 3, 6}, {2013, 1, 1}, {2013, 1, 1}}));

// Bounds come back at midnight even when today carries a time of 17:30, and they are compared as
// exact TDateTime values, not as printed dates.
TEST(PeriodPreset, IgnoresTheTimeOfDay) {
    const DateRange r = PeriodoPredefinito(0, TDateTime::fromDateTime(2024, 3, 6, 17, 30, 0));
    EXPECT_EQ(r.dal, TDateTime::fromDate(2024, 3, 6));
    EXPECT_EQ(r.al, TDateTime::fromDate(2024, 3, 6));
}

} // namespace
