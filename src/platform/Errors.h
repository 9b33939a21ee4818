#pragma once

#include <stdexcept>
#include <string>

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

// An error raised by the database server or client library; what() is the server's text.
class EDatabaseError : public Error {
public:
    using Error::Error;
};

// Writing or creating a file or folder failed.
class EFileError : public Error {
public:
    using Error::Error;
};

} // namespace ledrix
