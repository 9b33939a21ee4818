/*
 * Converts a time to local broken-down time with each platform's reentrant call.
 */
#include "platform/LocalTime.h"

namespace ledrix {

std::tm localTime(std::time_t t) {
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

} // namespace ledrix
