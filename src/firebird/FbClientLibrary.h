#pragma once

#include <filesystem>
#include <vector>

namespace ledrix::fbclient {

// The Firebird client is loaded when the first database call needs it, not when the program
// starts: a practice without it still gets the window, and a missing library is reported in
// Italian instead of by the system loader. The isc_* / fb_* functions of ibase.h that the
// wrapper calls are defined in FbClientEntries.cpp and forward to the loaded library.

// The files tried, in order: on Windows fbclient.dll beside the program, then the system's
// search (which includes the PATH); elsewhere libfbclient.so.2, then libfbclient.so.
std::vector<std::filesystem::path> clientCandidates();

// Loads the client from `candidates` and checks every function the wrapper uses; throws
// EDatabaseError naming the library and saying what to install when any of it is missing.
// The first successful load is kept for the whole run.
void loadClient(const std::vector<std::filesystem::path>& candidates);

// The same checks on `candidates`, without keeping the library: whether a client is there.
void probeClient(const std::vector<std::filesystem::path>& candidates);

} // namespace ledrix::fbclient
