#pragma once

// Stops the shared Firebird test server as a crash would, and starts it again, through the
// project's scripts. The server is the Linux one also for the Windows tests under Wine,
// whose scripts start as Unix programs.

namespace ledrix::test {

// Kills the server (and its guardian); returns once it no longer accepts connections.
void uccidiServerDiTest();
// Starts the server; returns once it accepts connections again.
void avviaServerDiTest();

} // namespace ledrix::test
