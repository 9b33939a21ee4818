#pragma once

#include <ctime>

namespace ledrix {

// The broken-down local time of `t` (localtime_r / localtime_s: no shared static buffer).
std::tm localTime(std::time_t t);

} // namespace ledrix
