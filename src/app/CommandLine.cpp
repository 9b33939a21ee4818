#include "app/CommandLine.h"

#include "cli/RunCommandLine.h"

#include <iostream>
#include <string>
#include <vector>

namespace ledrix {

// The command line lives in the core (no Qt, no display); this only hands it the process's
// arguments and streams.
int runCommandLine(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int code = cli::runCommandLine(args, std::cout, std::cerr);
    std::cout.flush();
    return code;
}

} // namespace ledrix
