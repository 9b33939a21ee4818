#pragma once

#include <compare>
#include <string>
#include <string_view>

namespace ledrix {

// A date-time as the accounting data uses it: days since 30 December 1899, the fraction
// being the time of day. Before that day the value is negative and its fraction still counts
// forward from midnight: -1.25 is 29 December 1899, 06:00.
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days) : days_(days) {}

    constexpr double value() const { return days_; }
    // Whole days only (the date part); time of day dropped.
    TDateTime datePart() const;
    // The last instant of the day that the database can store (23:59:59.9999): an upper
    // bound "up to this day" that also takes the day's timestamps with a time of day.
    TDateTime endOfDay() const;

    static TDateTime fromDate(int year, int month, int day); // throws EConvertError
    static TDateTime fromDateTime(int year, int month, int day, int hour, int minute, int second,
                                  int msec = 0);
    static bool isValidDate(int year, int month, int day);
    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);
    // The current local date (no time), and the current local date and time.
    static TDateTime today();
    static TDateTime now();

    struct Ymd {
        int year, month, day;
    };
    Ymd decodeDate() const;
    int year() const { return decodeDate().year; }
    int month() const { return decodeDate().month; }
    int day() const { return decodeDate().day; }
    // 1 for 1 January.
    int dayOfYear() const;
    // 1 = Sunday ... 7 = Saturday.
    int dayOfWeek() const;
    void decodeTime(int& hour, int& minute, int& second, int& msec) const;

    friend constexpr auto operator<=>(TDateTime, TDateTime) = default;
    friend constexpr bool operator==(TDateTime, TDateTime) = default;

private:
    double days_ = 0.0;
};

// Short date of the Italian regional conventions: dd/mm/yyyy.
std::string DateToStr(TDateTime d);
// Parses d/m/yyyy (also d/m/yy, two-digit years read as 19xx/20xx around 50);
// throws EConvertError "«%s» non è una data".
TDateTime StrToDate(std::string_view text);
// Non-throwing variant.
bool TryStrToDate(std::string_view text, TDateTime& out);

} // namespace ledrix
