// ledrix-export-batch: the command line without the window, for scheduled runs and for
// machines without Qt.
#include "cli/RunCommandLine.h"
#include "platform/Console.h"

#include <iostream>

int main(int argc, char** argv) {
    ledrix::apriCanaliStandard();
    const ledrix::Utf8Console console;
    const int code =
        ledrix::cli::runBatchProgram(ledrix::programArguments(argc, argv), std::cout, std::cerr);
    std::cout.flush();
    return code;
}
