/*
 * Picks the two ends of a preset date range from a period code and a given day, working on day
 * values of TDateTime. plusDays shifts a date by whole days through its numeric value, and
 * inizioSettimana gives the start of the week that the weekly and previous-week presets count
 * from.
 */
#include "config/PeriodPreset.h"

namespace ledrix {

namespace {

TDateTime plusDays(TDateTime d, int days) {
    return TDateTime(d.value() + days);
}

// Monday of the current week; on a Sunday the Saturday before it (weekday 1 = Sunday).
TDateTime inizioSettimana(TDateTime oggi) {
    const int dow = oggi.dayOfWeek();
    // Weekday 2 (Monday) gives 2-2 = 0, the day itself; weekday 4 (Wednesday) gives -2, back to
    // Monday; weekday 7 (Saturday) gives -5.
    return dow == 1 ? plusDays(oggi, -1) : plusDays(oggi, 2 - dow);
}

} // namespace

TDateTime DataInizialeSelettori() {
    return TDateTime::fromDate(2013, 1, 1);
}

DateRange PeriodoPredefinito(int periodo, TDateTime oggi) {
    // The time of day is dropped first, so every returned end is a bare date.
    oggi = oggi.datePart();
    const auto ymd = oggi.decodeDate();
    switch (periodo) {
    case 0:
        return {oggi, oggi};
    case 1:
        return {inizioSettimana(oggi), oggi};
    case 2:
        return {TDateTime::fromDate(ymd.year, ymd.month, 1), oggi};
    case 3:
        return {TDateTime::fromDate(ymd.year, 1, 1), oggi};
    case 4:
        return {plusDays(oggi, -1), plusDays(oggi, -1)};
    case 5: {
        // On a Wednesday the 15th the week starts Monday the 13th, so this gives Monday the 6th to
        // Sunday the 12th.
        const TDateTime primo = plusDays(inizioSettimana(oggi), -7);
        return {primo, plusDays(primo, 6)};
    }
    case 6: {
        // January steps back to December of the year before: in January of year Y the range is 1
        // to 31 December of Y-1.
        const int year = ymd.month == 1 ? ymd.year - 1 : ymd.year;
        const int month = ymd.month == 1 ? 12 : ymd.month - 1;
        return {TDateTime::fromDate(year, month, 1),
                TDateTime::fromDate(year, month, TDateTime::daysInMonth(year, month))};
    }
    default:
        return {DataInizialeSelettori(), DataInizialeSelettori()};
    }
}

} // namespace ledrix
