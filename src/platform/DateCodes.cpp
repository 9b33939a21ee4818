#include "platform/DateCodes.h"

#include <algorithm>

namespace ledrix {

namespace {

std::string twoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() == 1 ? "0" + s : s;
}

} // namespace

std::string DataAAAAMMGG(TDateTime date) {
    const auto ymd = date.decodeDate();
    return std::to_string(ymd.year) + twoDigits(ymd.month) + twoDigits(ymd.day);
}

std::string DataGGMMAA(TDateTime date) {
    const auto ymd = date.decodeDate();
    // Third and fourth characters of the year text, as the file names have always used.
    const std::string year = std::to_string(ymd.year);
    return twoDigits(ymd.day) + twoDigits(ymd.month) +
           year.substr(std::min<std::size_t>(2, year.size()), 2);
}

} // namespace ledrix
