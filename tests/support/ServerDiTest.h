#pragma once

// A Firebird server of one test's own, for the tests that stop it as a crash would: its own
// port on 127.0.0.1 and its own folder (configuration, lock files, security database, pid),
// started and killed through the project's scripts. No other test run on the machine reaches
// it, and stopping it reaches no other server. While the object lives, serverHost() names it,
// so that the test's practice databases (and, on Windows, all of its databases) go through it.
// The server is a Linux one also for the Windows tests under Wine, whose scripts start as Unix
// programs. Its folder holds links into the system's Firebird: only the kill script removes it
// (rm removes a link; Wine's delete of a link removes the file it points to).
//
//   ServerProprio server;
//   ... server.uccidi(); ... server.avvia(); ...

#include "support/FixtureDb.h"

#include <filesystem>
#include <string>

namespace ledrix::test {

class ServerProprio {
public:
    // Starts the server; returns once it accepts connections (a failure fails the test).
    ServerProprio();
    // Kills the server and removes its folder; serverHost() names the usual test server again.
    ~ServerProprio();
    ServerProprio(const ServerProprio&) = delete;
    ServerProprio& operator=(const ServerProprio&) = delete;

    // Kills the server at once; returns once it no longer accepts connections.
    void uccidi();
    // Starts it again on the same port and folder; returns once it accepts connections.
    void avvia();
    // "127.0.0.1/port".
    std::string host() const;

private:
    std::filesystem::path cartella_;
    int porta_;
};

} // namespace ledrix::test
