/*
 * Hands the core's command-line check the program's arguments without the program name.
 */
#include "app/CommandLine.h"

#include "cli/RunCommandLine.h"

#include <string>
#include <vector>

namespace ledrix {

bool isCommandLine(int argc, char** argv) {
    // When argc is 0, the vector is empty.
    return cli::isCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

} // namespace ledrix
