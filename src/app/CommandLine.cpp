#include "app/CommandLine.h"

#include "cli/RunCommandLine.h"
#include "platform/Console.h"

#include <iostream>
#include <string>
#include <vector>

namespace ledrix {

// The command line lives in the core (no Qt, no display); this only hands it the process's
// arguments and streams.
int runCommandLine(int argc, char** argv) {
    const Utf8Console console;
    const int code = cli::runCommandLine(programArguments(argc, argv), std::cout, std::cerr);
    std::cout.flush();
    return code;
}

} // namespace ledrix
