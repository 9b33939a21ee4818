/*
 * Converts between the day count held by TDateTime and calendar dates, times of day and dd/mm/yyyy
 * text. Dates become days from 1970-01-01 through a civil-calendar routine, shifted to the 30
 * December 1899 origin with kEpochOffset. Decoding goes back the same way, taking the whole day
 * with trunc. fromDate checks validity and throws EConvertError; both the text parser and
 * fromDateTime go through it.
 */
#include "platform/DateTime.h"

#include "platform/Errors.h"
#include "platform/LocalTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace ledrix {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // The year counts from March so that the leap day falls at its end. Traced for 1970-01-01: y
    // becomes 1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097+135080-719468 gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

TDateTime::Ymd civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // m <= 2 undoes the March-based year: January and February belong to the following calendar
    // year.
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// 30 December 1899 counted from 1970-01-01.
constexpr long long kEpochOffset = -25569;

// Before 30 December 1899 the value is negative and its fraction is still the time of day
// (-1.25 is 29 December 1899, 06:00): the day is the integer part, not the floor.
long long wholeDays(double v) {
    return static_cast<long long>(std::trunc(v));
}

} // namespace

TDateTime TDateTime::datePart() const {
    return TDateTime(std::trunc(days_));
}

TDateTime TDateTime::endOfDay() const {
    // Database times count 1/10000 s; the last of them, built as a timestamp read back is.
    constexpr double kUnitsPerDay = 864000000.0;
    // The added fraction is below one, so the date stays the same: trunc(45000.7) plus
    // 863999999/864000000 stays under 45001.
    return TDateTime(std::trunc(days_) + (kUnitsPerDay - 1) / kUnitsPerDay);
}

bool TDateTime::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int TDateTime::daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && isLeapYear(year))
        return 29;
    return days[month - 1];
}

bool TDateTime::isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

TDateTime TDateTime::fromDate(int year, int month, int day) {
    if (!isValidDate(year, month, day))
        throw EConvertError("data inesistente");
    // Example: 30 December 1899 gives -25569 days from 1970, and subtracting kEpochOffset gives 0.
    return TDateTime(static_cast<double>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        kEpochOffset));
}

TDateTime TDateTime::fromDateTime(int year, int month, int day, int hour, int minute, int second,
                                  int msec) {
    const double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
    const double date = fromDate(year, month, day).value();
    // On a negative date the time is subtracted, so the fraction still counts forward: 29 December
    // 1899 at 06:00 is -1 - 0.25 = -1.25.
    return TDateTime(date < 0 ? date - time : date + time);
}

TDateTime TDateTime::today() {
    return now().datePart();
}

TDateTime TDateTime::now() {
    // tm_year counts from 1900 and tm_mon from 0; seconds are the finest unit, so msec stays 0.
    const std::tm local = localTime(std::time(nullptr));
    return fromDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

TDateTime::Ymd TDateTime::decodeDate() const {
    return civilFromDays(wholeDays(days_) + kEpochOffset);
}

int TDateTime::dayOfYear() const {
    const Ymd ymd = decodeDate();
    return static_cast<int>(wholeDays(days_) - wholeDays(fromDate(ymd.year, 1, 1).value())) + 1;
}

int TDateTime::dayOfWeek() const {
    // 30 December 1899 was a Saturday (7).
    const long long d = wholeDays(days_);
    // Adding 7 brings the negative remainder of days before the origin into 0..6: d = -1 gives r =
    // 6, then (6+6)%7+1 = 6, Friday.
    const long long r = ((d % 7) + 7) % 7; // 0 = Saturday
    return static_cast<int>((r + 6) % 7) + 1;
}

void TDateTime::decodeTime(int& hour, int& minute, int& second, int& msec) const {
    // fabs makes a negative value's fraction count forward from midnight, as fromDateTime builds
    // it. A fraction just under 1 can round to a full day; it is held at 23:59:59.999 so hour
    // never reads 24. Example: 0.25 gives 21600000 ms, 06:00:00.000.
    const double frac = std::fabs(days_ - std::trunc(days_));
    long long ms = std::llround(frac * 86400000.0);
    if (ms >= 86400000)
        ms = 86399999;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

std::string DateToStr(TDateTime d) {
    const auto ymd = d.decodeDate();
    char buf[32];
    // %04d pads the year: 5 March 2024 gives "05/03/2024".
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", ymd.day, ymd.month, ymd.year);
    return buf;
}

bool TryStrToDate(std::string_view text, TDateTime& out) {
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int n = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::size_t end = text.size();
    while (end > i && text[end - 1] == ' ')
        --end;
    // Between the trimmed ends only digits and '/' pass; a '/' must follow at least one digit, and
    // a third one fails.
    for (; i < end; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (digits[n] >= 4)
                return false;
            parts[n] = parts[n] * 10 + (c - '0');
            ++digits[n];
        } else if (c == '/' && n < 2 && digits[n] > 0) {
            ++n;
        } else {
            return false;
        }
    }
    // Day and month take one or two digits, the year one to four. "5/3/24" gives 2024, "5/3/75"
    // gives 1975; a three-digit year is taken as written.
    if (n != 2 || digits[2] == 0 || digits[0] > 2 || digits[1] > 2)
        return false;
    int year = parts[2];
    if (digits[2] <= 2)
        year += year < 50 ? 2000 : 1900;
    // Checking first keeps fromDate from throwing, so every bad text gives false.
    if (!TDateTime::isValidDate(year, parts[1], parts[0]))
        return false;
    out = TDateTime::fromDate(year, parts[1], parts[0]);
    return true;
}

TDateTime StrToDate(std::string_view text) {
    TDateTime d;
    if (!TryStrToDate(text, d))
        throw EConvertError("«" + std::string(text) + "» non è una data");
    return d;
}

} // namespace ledrix
