#include "app/CommandLine.h"
#include "app/RunWindow.h"

int main(int argc, char** argv) {
    if (ledrix::isCommandLine(argc, argv))
        return ledrix::runCommandLine(argc, argv);
    return ledrix::runWindow(argc, argv);
}
