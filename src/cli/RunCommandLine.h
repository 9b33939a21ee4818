#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace ledrix::cli {

// The front end without a window: `args` are the arguments after the program name and
// start with "--batch" or "--crea-demo". Returns the exit code: 0 success, 1 error,
// 2 bad options (after printing the usage text on `err`).
// `conFinestra`: the program also has the window (ledrix-export), which the usage text shows.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   bool conFinestra = true);

// ledrix-export-batch: the same without a window to fall back on. No arguments, "--help" or
// "-h" print the usage text (exit 0 for the request, 2 for no arguments).
int runBatchProgram(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Whether the arguments ask for the command line rather than the window.
bool isCommandLine(const std::vector<std::string>& args);

} // namespace ledrix::cli
