#pragma once

#include <filesystem>

namespace ledrix {

// The window program: application, data module, main window, event loop; the data module
// is destroyed at the end. Returns the exit code.
int runWindow(int argc, char** argv);

// config.ini beside the executable, or the path given with `--config PATH`.
std::filesystem::path configPathFromArguments(int argc, char** argv);

} // namespace ledrix
