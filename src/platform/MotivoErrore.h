#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace ledrix {

// Why a file operation failed, in the operator's language ("permesso negato"); causes
// without a text of their own fall back to the system's message.
std::string motivoErrore(std::error_code ec);
// The same for an errno value (POSIX calls).
std::string motivoErrore(int errnoValue);

// The part of the path of the folder `cartella` that stands in the way of making it: a file
// ("<part> è un file, non una cartella"), a link to a file, or a link to nothing ("<part> è
// un collegamento a <target>, che non esiste"; making the folder would make the link's
// target, wherever it points). Empty when nothing does. The system reports each of them only
// as a name that exists already.
std::string ostacoloAllaCartella(const std::filesystem::path& cartella);
// Why the folder `cartella` could not be made: ostacoloAllaCartella, or else motivoErrore of
// `ec`, the error of making it.
std::string motivoCartellaNonCreata(const std::filesystem::path& cartella, std::error_code ec);

// `text` with control bytes shown as escapes ("\n", "\t", "\x01"), so that a value read
// from a database cannot break or hide the message that quotes it.
std::string conControlliVisibili(std::string_view text);

} // namespace ledrix
