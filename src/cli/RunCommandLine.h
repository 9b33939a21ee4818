#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ledrix::cli {

// The front end without a window: `args` are the arguments after the program name, with
// "--batch" or "--crea-demo" anywhere among them (or "--help", or "--version", which prints
// the program's name and version). Returns the exit code:
// 0 success, 1 error, 2 bad options or settings (options: after printing the usage text on
// `err`). `conFinestra`: the program also has the window (ledrix-export), which the usage
// text shows.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool conFinestra = true);

// ledrix-export-batch: the same without a window to fall back on. No arguments print the
// usage text (exit 2); "--help" or "-h" print it with exit 0.
int runBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the arguments ask for the command line rather than the window. Arguments that the
// window does not take (anything but --config FILE) are the command line's, which reports
// them.
bool isCommandLine(const std::vector<std::string>& args);

} // namespace ledrix::cli
