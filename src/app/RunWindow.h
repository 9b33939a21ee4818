#pragma once

#include <filesystem>

namespace ledrix {

// The window program: application, data module, main window, event loop; the data module
// is destroyed at the end. Returns the exit code.
int runWindow(int argc, char** argv);

// The program's life once the application object stands: the data module over `configIni`
// first, then the main window and the event loop until the window closes, then the data
// module goes. Returns the loop's code, or 1 when the data module cannot be made (its error
// is shown). A signal (SIGINT, SIGTERM, SIGHUP) ends it with 3 (kCodiceInterruzione), a
// command that runs then stopping at its next step.
int runMainWindow(const std::filesystem::path& configIni);

// config.ini beside the executable, or the path given with `--config PATH`.
std::filesystem::path configPathFromArguments(int argc, char** argv);

} // namespace ledrix
