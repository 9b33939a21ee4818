#pragma once

namespace ledrix {

// Makes file names with any Windows-1252 letter ("Attività €") reach the database engine
// intact. On POSIX the client library converts a UTF-8 file name to the character set of the
// program's LC_CTYPE, which stays "C" (ASCII) until the program sets it, so every accented
// name fails with "Cannot transliterate character between character sets". LC_CTYPE is set
// from the environment when that is UTF-8, otherwise to C.UTF-8. Windows needs nothing: the
// names go as UTF-8 with isc_dpb_utf8_filename. Call before the first database call; later
// calls do nothing.
void nomiFileUtf8();

} // namespace ledrix
