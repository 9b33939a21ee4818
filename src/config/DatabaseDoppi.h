#pragma once

#include <string_view>

namespace ledrix {

// Whether two [File] values name the same practice database, which an export would then read
// twice: the same local file however it is written (links, "..", a relative folder), also when
// one goes through the server of this machine ("localhost:/dati/a.fdb" and "/dati/a.fdb"); or
// the same path on the same server, whatever the port or the form of the name ("srv:/a.fdb",
// "srv/3050:/a.fdb", "inet://srv//a.fdb"). Windows paths on a server ignore letter case and
// the kind of slash.
bool stessoDatabase(std::string_view a, std::string_view b);

} // namespace ledrix
