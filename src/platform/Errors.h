#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ledrix {

// Every error that reaches the operator carries its text as what(): this is the message
// shown in the message box or on standard error.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Conversion of a text to a number or date failed.
class EConvertError : public Error {
public:
    using Error::Error;
};

// A whole number that its field cannot hold (beyond 32 bits, or 16 for a small one).
class EFuoriIntervallo : public Error {
public:
    using Error::Error;
};

// An error raised by the database server or client library; what() is the server's text,
// or, once the error has been placed, the operator's message that names the database.
class EDatabaseError : public Error {
public:
    using Error::Error;
    EDatabaseError(const std::string& text, std::vector<long> codes, long osError)
        : Error(text), codici(std::move(codes)), erroreSistema(osError) {}

    // The engine's status codes in order; empty for the wrapper's own errors.
    std::vector<long> codici;
    // The operating system's error code that the status carries (errno or Win32), 0 if none.
    long erroreSistema = 0;
    // what() already says which database and why; callers further up leave it as it is.
    bool conLuogo = false;

    bool ha(long codice) const {
        for (const long c : codici)
            if (c == codice)
                return true;
        return false;
    }
};

// The practice's data would give an export that the accounting posts wrongly or that lacks
// movements: the run stops before any export file is written, and what() names the database,
// the movement and what to correct. The batch run ends with an exit code of its own.
class EDatiDaCorreggere : public Error {
public:
    using Error::Error;
};

// Writing or creating a file or folder failed.
class EFileError : public Error {
public:
    using Error::Error;
};

} // namespace ledrix
