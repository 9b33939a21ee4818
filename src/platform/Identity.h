#pragma once

#include <string>

namespace ledrix {

// The name of this computer and of the user the program runs as (UTF-8), for the journal of
// exports; "?" when the system cannot say.
std::string computerName();
std::string userName();

} // namespace ledrix
