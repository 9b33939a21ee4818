#include "app/CommandLine.h"

#include <cstring>

namespace ledrix {

bool isCommandLine(int argc, char** argv) {
    return argc > 1 &&
           (std::strcmp(argv[1], "--batch") == 0 || std::strcmp(argv[1], "--crea-demo") == 0);
}

} // namespace ledrix
