#pragma once

#include <string>
#include <vector>

namespace ledrix {

// The lines of one export file, in order, without line ends (UTF-8).
using Righe = std::vector<std::string>;

} // namespace ledrix
