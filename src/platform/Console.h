#pragma once

#include <string>
#include <vector>

namespace ledrix {

// The program's arguments after its name, as UTF-8. On Windows argv arrives in the ANSI code
// page, which loses every character it cannot show: the arguments are read again from the
// wide command line there.
std::vector<std::string> programArguments(int argc, char** argv);

// Standard input, output and error, when the program was started with any of them closed (a
// scheduler, a service), are opened on the null device. Otherwise the first files the
// program opens (the folder's lock, a database, an export file) would take their numbers,
// and every message meant for standard error would be written into them. Called first thing.
void apriCanaliStandard();

// While alive, the console shows the program's UTF-8 output as such (Windows); the console's
// previous code page comes back at the end, for the commands that run after the program.
class Utf8Console {
public:
    Utf8Console();
    ~Utf8Console();
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    [[maybe_unused]] unsigned previous_ = 0;
};

} // namespace ledrix
