#pragma once

#include <string>

namespace ledrix {

// The system's own text for an error code (errno, or GetLastError() on Windows), in the
// system's language, as UTF-8 without a trailing line break.
std::string systemErrorText(int code);

} // namespace ledrix
