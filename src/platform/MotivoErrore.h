#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace ledrix {

// Why a file operation failed, in the operator's language ("permesso negato"); causes
// without a text of their own fall back to the system's message.
std::string motivoErrore(std::error_code ec);
// The same for an errno value (POSIX calls).
std::string motivoErrore(int errnoValue);

// `text` with control bytes shown as escapes ("\n", "\t", "\x01"), so that a value read
// from a database cannot break or hide the message that quotes it.
std::string conControlliVisibili(std::string_view text);

} // namespace ledrix
