/*
 * Picks the mode from the arguments: the command line when isCommandLine accepts them, otherwise
 * the window, whose return value becomes the exit code.
 */
#include "app/CommandLine.h"
#include "app/RunWindow.h"
#include "platform/Console.h"

int main(int argc, char** argv) {
    ledrix::apriCanaliStandard();
    if (ledrix::isCommandLine(argc, argv))
        return ledrix::runCommandLine(argc, argv);
    return ledrix::runWindow(argc, argv);
}
