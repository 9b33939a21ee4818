#pragma once

// A TCP forwarder on 127.0.0.1 in front of a server, in a child process of its own, so that a
// test can freeze it (SIGSTOP): the connections stay open and nothing more arrives, as when
// a server or the network stops answering.
//
//   RelayTcp relay("127.0.0.1", 3050);
//   std::string nome = "127.0.0.1/" + std::to_string(relay.porta()) + ":" + percorso;
//   ... relay.congela(); ... relay.scongela();
//
// The child is killed when the object is destroyed, and when the test process dies.
//
// With `congelaDopoRisposte` > 0 the relay freezes by itself once it has passed on that many
// reads from the server: 1 stops a login right after the server's first answer, in the
// middle of the handshake.

#include <string>

#include <sys/types.h>

namespace ledrix::test {

class RelayTcp {
public:
    RelayTcp(const std::string& host, int porta, int congelaDopoRisposte = 0);
    ~RelayTcp();
    RelayTcp(const RelayTcp&) = delete;
    RelayTcp& operator=(const RelayTcp&) = delete;

    int porta() const { return porta_; }
    void congela();
    void scongela();

private:
    pid_t pid_ = -1;
    int porta_ = 0;
};

} // namespace ledrix::test
