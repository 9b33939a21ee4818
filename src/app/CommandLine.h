#pragma once

namespace ledrix {

// The command-line front end (`--batch`, `--crea-demo`): runs without a window and returns
// the process exit code.
int runCommandLine(int argc, char** argv);

// True when the arguments ask for the command line rather than the window.
bool isCommandLine(int argc, char** argv);

} // namespace ledrix
