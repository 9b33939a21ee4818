/*
 * Forwards TCP traffic from a free loopback port to a target address: each accepted client
 * connection is paired with a new connection to the target, and bytes are copied both ways until
 * either side closes or fails. Freezing halts all copying while every connection stays open: on
 * POSIX a forked child runs the loop and is stopped with SIGSTOP, on Windows a thread runs it and
 * blocks on a condition variable while a flag is set. Both count reads passed on from the server
 * and freeze by themselves when the count reaches congelaDopoRisposte. DisgeloDiSicurezza starts a
 * timer thread that unfreezes the relay if the test has not ended by then.
 */
#include "support/RelayTcp.h"

// POSIX: a relay process by fork(), frozen with SIGSTOP. Windows: a relay thread, frozen by
// a flag it looks at before it passes anything on or accepts a connection.
#ifndef _WIN32

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ledrix::test {

namespace {

// Upper limit of connection pairs in the child: a client accepted beyond it is closed at once, and
// the poll array has 1 + 2 * 32 = 65 entries.
constexpr int kCoppie = 32;

// Returns a connected socket or -1, closing the socket when connect fails.
int collega(const sockaddr_in& verso) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    if (::connect(s, reinterpret_cast<const sockaddr*>(&verso), sizeof verso) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// One read of up to 16 KiB, written out completely in a loop over partial writes. False on end of
// stream or on any read or write error, which the caller takes as the end of the pair.
bool copia(int da, int a) {
    char buf[16384];
    const ssize_t n = ::read(da, buf, sizeof buf);
    if (n <= 0)
        return false;
    for (ssize_t fatto = 0; fatto < n;) {
        const ssize_t w = ::write(a, buf + fatto, static_cast<std::size_t>(n - fatto));
        if (w <= 0)
            return false;
        fatto += w;
    }
    return true;
}

// The child's whole life: system calls and fixed arrays only (it was forked from a process
// with threads, so no allocation).
[[noreturn]] void inoltra(int ascolto, const sockaddr_in& verso, int congelaDopoRisposte) {
    // coppie[i][0] is the client's socket, coppie[i][1] the one to the target.
    int coppie[kCoppie][2];
    int usate = 0;
    int risposte = 0;
    while (true) {
        // Rebuilt on every round: entry 0 is the listener and entries 1 + 2i and 2 + 2i are pair
        // i's two sides, so fds[1 + 2i + lato] matches coppie[i][lato].
        pollfd fds[1 + 2 * kCoppie];
        fds[0] = {ascolto, POLLIN, 0};
        for (int i = 0; i < usate; ++i) {
            fds[1 + 2 * i] = {coppie[i][0], POLLIN, 0};
            fds[2 + 2 * i] = {coppie[i][1], POLLIN, 0};
        }
        if (::poll(fds, static_cast<nfds_t>(1 + 2 * usate), -1) < 0) {
            if (errno == EINTR)
                continue;
            ::_exit(1);
        }
        // Pairs are walked from last to first because a closed pair is overwritten by the last
        // one, which has already been handled in this round; fds keeps the old layout, so the
        // moved pair's entries are not read again.
        for (int i = usate - 1; i >= 0; --i) {
            for (int lato = 0; lato < 2; ++lato) {
                if (!(fds[1 + 2 * i + lato].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const bool passata = copia(coppie[i][lato], coppie[i][1 - lato]);
                // Side 1 is the server's.
                if (passata && lato == 1 && ++risposte == congelaDopoRisposte)
                    ::kill(::getpid(), SIGSTOP);
                if (!passata) {
                    ::close(coppie[i][0]);
                    ::close(coppie[i][1]);
                    coppie[i][0] = coppie[usate - 1][0];
                    coppie[i][1] = coppie[usate - 1][1];
                    --usate;
                    // The pair is gone, so its other side is not looked at in this round.
                    break;
                }
            }
        }
        // A new pair is accepted after the copying and is polled only from the next round.
        if (fds[0].revents & POLLIN) {
            const int c = ::accept(ascolto, nullptr, nullptr);
            if (c >= 0) {
                // When the table is full or the target refuses, the client is closed and sees its
                // connection drop.
                const int s = usate < kCoppie ? collega(verso) : -1;
                if (s < 0) {
                    ::close(c);
                } else {
                    coppie[usate][0] = c;
                    coppie[usate][1] = s;
                    ++usate;
                }
            }
        }
    }
}

} // namespace

RelayTcp::RelayTcp(const std::string& host, int porta, int congelaDopoRisposte) {
    sockaddr_in verso{};
    verso.sin_family = AF_INET;
    verso.sin_port = htons(static_cast<uint16_t>(porta));
    if (::inet_pton(AF_INET, host.c_str(), &verso.sin_addr) != 1)
        throw std::runtime_error("RelayTcp: indirizzo non valido " + host);

    const int ascolto = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in qui{};
    qui.sin_family = AF_INET;
    // Port 0 lets the system pick a free port, which getsockname then reads back into porta_.
    qui.sin_port = 0;
    qui.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof qui;
    if (ascolto < 0 || ::bind(ascolto, reinterpret_cast<sockaddr*>(&qui), sizeof qui) != 0 ||
        ::listen(ascolto, 16) != 0 ||
        ::getsockname(ascolto, reinterpret_cast<sockaddr*>(&qui), &len) != 0)
        throw std::runtime_error(std::string("RelayTcp: ") + std::strerror(errno));
    porta_ = ntohs(qui.sin_port);

    // Taken before the fork, so the child can tell whether its parent died before the death signal
    // was set.
    const pid_t genitore = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0)
        throw std::runtime_error(std::string("RelayTcp: fork: ") + std::strerror(errno));
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != genitore)
            ::_exit(0);
        inoltra(ascolto, verso, congelaDopoRisposte);
    }
    ::close(ascolto);
}

RelayTcp::~RelayTcp() {
    // SIGKILL also ends a stopped child, and waitpid reaps it.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

// Sends the stop signal and then waits for it to take effect.
void RelayTcp::congela() {
    ::kill(pid_, SIGSTOP);
    // Stopped for certain before the test goes on.
    int status = 0;
    ::waitpid(pid_, &status, WUNTRACED);
}

// The child resumes with its connections and any unread data as they were.
void RelayTcp::scongela() {
    ::kill(pid_, SIGCONT);
}

} // namespace ledrix::test

#else

#include <winsock2.h>
#include <ws2tcpip.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace ledrix::test {

// Shared by the test thread and the relay thread: `m` guards `congelato` and `fine`, while
// `ascolto` and `coppie` are used by the relay thread alone until the destructor joins it.
struct RelayTcp::Stato {
    SOCKET ascolto = INVALID_SOCKET;
    sockaddr_in verso{};
    int congelaDopoRisposte = 0;
    std::mutex m;
    std::condition_variable cv;
    bool congelato = false;
    bool fine = false;
    std::thread t;

    struct Coppia {
        SOCKET lato[2]; // 0: the client's, 1: the server's
    };
    std::vector<Coppia> coppie;

    static bool copia(SOCKET da, SOCKET a) {
        char buf[16384];
        const int n = ::recv(da, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        for (int fatto = 0; fatto < n;) {
            const int w = ::send(a, buf + fatto, n - fatto, 0);
            if (w <= 0)
                return false;
            fatto += w;
        }
        return true;
    }

    // Each round waits up to 50 ms for readable sockets, then takes `m` and keeps it for the rest
    // of the round, blocking in cv.wait while frozen.
    void inoltra() {
        int risposte = 0;
        while (true) {
            fd_set pronti;
            FD_ZERO(&pronti);
            FD_SET(ascolto, &pronti);
            for (const Coppia& c : coppie) {
                FD_SET(c.lato[0], &pronti);
                FD_SET(c.lato[1], &pronti);
            }
            // A short wait, so that the end and a freeze are seen soon.
            timeval breve{0, 50000};
            // The first argument of select is ignored on Windows.
            const int n = ::select(0, &pronti, nullptr, nullptr, &breve);
            std::unique_lock lock(m);
            // Waiting after select means a freeze set during the wait blocks the round before
            // anything is passed on.
            cv.wait(lock, [this] { return fine || !congelato; });
            if (fine)
                return;
            // Timeout or error: the sets are rebuilt in the next round.
            if (n <= 0)
                continue;
            // Downward loop: erase shifts only the pairs after i, which were already handled.
            for (std::size_t i = coppie.size(); i-- > 0;) {
                for (int lato = 0; lato < 2; ++lato) {
                    if (!FD_ISSET(coppie[i].lato[lato], &pronti))
                        continue;
                    const bool passata = copia(coppie[i].lato[lato], coppie[i].lato[1 - lato]);
                    // After an automatic freeze the loops stop at once, and the next round blocks
                    // in cv.wait.
                    if (passata && lato == 1 && ++risposte == congelaDopoRisposte)
                        congelato = true;
                    if (!passata) {
                        ::closesocket(coppie[i].lato[0]);
                        ::closesocket(coppie[i].lato[1]);
                        coppie.erase(coppie.begin() + static_cast<std::ptrdiff_t>(i));
                        break;
                    }
                }
                if (congelato)
                    break;
            }
            // Each pair uses two set entries plus one for the listener; with an FD_SETSIZE of 64
            // at most 31 pairs are kept, and further clients wait in the listen backlog.
            if (congelato || !FD_ISSET(ascolto, &pronti) || coppie.size() >= FD_SETSIZE / 2 - 1)
                continue;
            const SOCKET c = ::accept(ascolto, nullptr, nullptr);
            if (c == INVALID_SOCKET)
                continue;
            const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
            if (s == INVALID_SOCKET ||
                ::connect(s, reinterpret_cast<const sockaddr*>(&verso), sizeof verso) != 0) {
                if (s != INVALID_SOCKET)
                    ::closesocket(s);
                ::closesocket(c);
                continue;
            }
            coppie.push_back({{c, s}});
        }
    }
};

RelayTcp::RelayTcp(const std::string& host, int porta, int congelaDopoRisposte)
    : stato_(std::make_unique<Stato>()) {
    WSADATA wsa;
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        throw std::runtime_error("RelayTcp: WSAStartup");
    Stato& st = *stato_;
    st.congelaDopoRisposte = congelaDopoRisposte;
    st.verso.sin_family = AF_INET;
    st.verso.sin_port = htons(static_cast<u_short>(porta));
    if (::inet_pton(AF_INET, host.c_str(), &st.verso.sin_addr) != 1)
        throw std::runtime_error("RelayTcp: indirizzo non valido " + host);

    st.ascolto = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in qui{};
    qui.sin_family = AF_INET;
    qui.sin_port = 0;
    qui.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int len = sizeof qui;
    if (st.ascolto == INVALID_SOCKET ||
        ::bind(st.ascolto, reinterpret_cast<sockaddr*>(&qui), sizeof qui) != 0 ||
        ::listen(st.ascolto, 16) != 0 ||
        ::getsockname(st.ascolto, reinterpret_cast<sockaddr*>(&qui), &len) != 0)
        throw std::runtime_error("RelayTcp: errore " + std::to_string(::WSAGetLastError()));
    porta_ = ntohs(qui.sin_port);
    // The thread starts last, once every field is set; it holds a reference into the
    // heap-allocated Stato, whose address stays fixed.
    st.t = std::thread([&st] { st.inoltra(); });
}

// The thread sees `fine` within one select timeout (50 ms) and returns; the sockets are closed
// only after the join, so the thread never uses a closed one.
RelayTcp::~RelayTcp() {
    {
        const std::lock_guard lock(stato_->m);
        stato_->fine = true;
    }
    stato_->cv.notify_all();
    if (stato_->t.joinable())
        stato_->t.join();
    for (const Stato::Coppia& c : stato_->coppie) {
        ::closesocket(c.lato[0]);
        ::closesocket(c.lato[1]);
    }
    if (stato_->ascolto != INVALID_SOCKET)
        ::closesocket(stato_->ascolto);
    ::WSACleanup();
}

// The relay keeps `m` for the whole of a forwarding round, so taking it here waits for a round in
// progress to end.
void RelayTcp::congela() {
    // Taken while the relay is not passing anything on: once it returns, nothing more goes.
    const std::lock_guard lock(stato_->m);
    stato_->congelato = true;
}

void RelayTcp::scongela() {
    {
        const std::lock_guard lock(stato_->m);
        stato_->congelato = false;
    }
    // Wakes the relay thread blocked in cv.wait.
    stato_->cv.notify_all();
}

} // namespace ledrix::test

#endif

namespace ledrix::test {

// `relay` is captured by reference and must outlive this object. The thread starts after `m_`,
// `cv_`, `fine_` and `scongelato_` are built, since `t_` is declared last; it unfreezes the relay
// only if the wait times out without `fine_`.
DisgeloDiSicurezza::DisgeloDiSicurezza(RelayTcp& relay, const std::chrono::seconds dopo)
    : t_([this, &relay, dopo] {
          std::unique_lock lock(m_);
          if (!cv_.wait_for(lock, dopo, [this] { return fine_; })) {
              relay.scongela();
              scongelato_ = true;
          }
      }) {}

// Setting `fine_` wakes the timer thread early, so destruction does not wait for the full delay.
DisgeloDiSicurezza::~DisgeloDiSicurezza() {
    {
        const std::lock_guard lock(m_);
        fine_ = true;
    }
    cv_.notify_all();
    t_.join();
}

bool DisgeloDiSicurezza::scongelato() {
    const std::lock_guard lock(m_);
    return scongelato_;
}

} // namespace ledrix::test
