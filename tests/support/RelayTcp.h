#pragma once

// A TCP forwarder on 127.0.0.1 in front of a server, so that a test can freeze it: the
// connections stay open and nothing more arrives, as when a server or the network stops
// answering. On POSIX a child process of its own (frozen with SIGSTOP), on Windows a thread.
//
//   RelayTcp relay("127.0.0.1", 3050);
//   std::string nome = "127.0.0.1/" + std::to_string(relay.porta()) + ":" + percorso;
//   ... relay.congela(); ... relay.scongela();
//
// The relay ends when the object is destroyed; the POSIX child also when the test process dies.
//
// With `congelaDopoRisposte` > 0 the relay freezes by itself once it has passed on that many
// reads from the server: 1 stops a login right after the server's first answer, in the
// middle of the handshake.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#ifndef _WIN32
#include <sys/types.h>
#endif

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
#ifdef _WIN32
    struct Stato;
    std::unique_ptr<Stato> stato_;
#else
    pid_t pid_ = -1;
#endif
    int porta_ = 0;
};

// Should the code under test fail to let a frozen relay go, the relay wakes up after a long
// while, so that the test fails instead of hanging; scongelato() says whether it had to.
class DisgeloDiSicurezza {
public:
    explicit DisgeloDiSicurezza(RelayTcp& relay,
                                std::chrono::seconds dopo = std::chrono::minutes(2));
    ~DisgeloDiSicurezza();
    DisgeloDiSicurezza(const DisgeloDiSicurezza&) = delete;
    DisgeloDiSicurezza& operator=(const DisgeloDiSicurezza&) = delete;

    bool scongelato();

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool fine_ = false;
    bool scongelato_ = false;
    std::thread t_;
};

} // namespace ledrix::test
