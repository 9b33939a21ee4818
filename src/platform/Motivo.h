#pragma once

#include <string>
#include <system_error>

namespace ledrix {

// The reason of a failed file operation as the operator reads it: Italian for the causes an
// office meets (no permission, missing file, full disk ...), the system's own text otherwise.
std::string motivoErrore(std::error_code ec);
inline std::string motivoErrno(int err) {
    return motivoErrore(std::error_code(err, std::generic_category()));
}

} // namespace ledrix
