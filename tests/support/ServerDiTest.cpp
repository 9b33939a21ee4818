/*
 * Starts and stops a Firebird server of the test's own by running the project's shell scripts
 * through /bin/bash, each argument wrapped in quotes. The constructor picks a fresh folder and a
 * free loopback port, points serverHostDelTest at the new host, then starts the server. The
 * destructor kills it with the removal flag and then clears that host. On Windows the script is
 * launched without waiting, and the end of each script is recognised by polling the port.
 * Elsewhere std::system waits for the script, and its exit status must be zero.
 */
#include "support/ServerDiTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace ledrix::test {

namespace {

// Puts a space before the argument and double quotes around it, so a path with spaces stays one
// bash argument; quotes inside testo are not escaped.
std::string tra(const std::string& testo) {
    return " \"" + testo + "\"";
}

// The scripts sit two levels above the fixtures folder, in scripts; generic_string gives forward
// slashes on every platform.
std::string script(const char* nome) {
    return (std::filesystem::path(LEDRIX_FIXTURES_DIR) / ".." / ".." / "scripts" / nome)
        .lexically_normal()
        .generic_string();
}

#ifdef _WIN32
using Presa = SOCKET;
constexpr Presa nessunaPresa = INVALID_SOCKET;
void chiudi(Presa s) {
    ::closesocket(s);
}
// Winsock for the lifetime of one call.
struct Winsock {
    // Requests Winsock 2.2; ok records whether the start succeeded, so that only a successful
    // start is matched by WSACleanup.
    Winsock() {
        WSADATA wsa;
        ok = ::WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    }
    ~Winsock() {
        if (ok)
            ::WSACleanup();
    }
    bool ok;
};
#else
using Presa = int;
constexpr Presa nessunaPresa = -1;
void chiudi(Presa s) {
    ::close(s);
}
// Sockets need no start-up here, so ok is always true and the callers keep the same code.
struct Winsock {
    bool ok = true;
};
#endif

sockaddr_in loopback(int porta) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<unsigned short>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port of 127.0.0.1 that nothing listens on now: the system picks it.
int portaLibera() {
    const Winsock ws;
    const Presa s = ws.ok ? ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : nessunaPresa;
    if (s == nessunaPresa)
        throw std::runtime_error("no socket for a free port");
    // Port 0 lets the system choose; getsockname reads back the port it bound. The socket is
    // closed before returning, so the port is free only as of this moment.
    sockaddr_in a = loopback(0);
    socklen_t n = sizeof a;
    const bool ok = ::bind(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
                    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0;
    chiudi(s);
    if (!ok)
        throw std::runtime_error("no free port on 127.0.0.1");
    return ntohs(a.sin_port);
}

#ifdef _WIN32

// Whether the server's port takes a connection.
bool portaAperta(int porta) {
    // connect succeeds only while something listens on the port; a socket that could not be made
    // counts as closed.
    const Winsock ws;
    const SOCKET s = ws.ok ? ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
    const sockaddr_in a = loopback(porta);
    const bool aperta =
        s != INVALID_SOCKET && ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    if (s != INVALID_SOCKET)
        ::closesocket(s);
    return aperta;
}

// Wine starts a Unix program given by its Unix path but cannot wait for it: the script's
// effect on the port is what the test waits for.
void esegui(const std::string& argomenti, int porta, bool apertaAllaFine) {
    std::string riga = "/bin/bash" + argomenti;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessA(nullptr, riga.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &si, &pi))
        << riga << ": errore " << ::GetLastError();
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    // Polls up to 600 times at 100 ms, about one minute, for the port to reach the state the
    // script should leave.
    for (int i = 0; i < 600; ++i) {
        if (portaAperta(porta) == apertaAllaFine)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FAIL() << riga << ": the server's port is still " << (apertaAllaFine ? "closed" : "open");
}

#else

// The port and expected state go unused: std::system waits for the script, and an exit status of 0
// is the only success.
void esegui(const std::string& argomenti, int, bool) {
    const std::string riga = "/bin/bash" + argomenti;
    ASSERT_EQ(std::system(riga.c_str()), 0) << riga;
}

#endif

} // namespace

// A folder name of its own beside the tests' temporary folders, not yet there: the start
// script makes it.
std::filesystem::path cartellaNuova() {
    std::random_device rd;
    for (int tentativo = 0; tentativo < 100; ++tentativo) {
        auto p = testTempBase() / ("ledrix-own-server-" + std::to_string(rd()));
        if (!std::filesystem::exists(p))
            return p;
    }
    throw std::runtime_error("no free name for a server folder");
}

// cartella_ and porta_ are set in the initialiser list before the body runs, because avvia passes
// both to the start script.
ServerProprio::ServerProprio() : cartella_(cartellaNuova()), porta_(portaLibera()) {
    serverHostDelTest(host());
    avvia();
}

// The --rimuovi flag also removes the folder. The host is cleared only after the port has closed.
ServerProprio::~ServerProprio() {
    esegui(tra(script("kill-own-firebird-server.sh")) + tra(serverPath(cartella_.string())) +
               tra("--rimuovi"),
           porta_, false);
    serverHostDelTest({});
}

void ServerProprio::avvia() {
    esegui(tra(script("start-own-firebird-server.sh")) + tra(serverPath(cartella_.string())) +
               tra(std::to_string(porta_)) + tra(serverLogin().password),
           porta_, true);
}

// Without --rimuovi the folder stays, so a later avvia reuses the same configuration and files.
void ServerProprio::uccidi() {
    esegui(tra(script("kill-own-firebird-server.sh")) + tra(serverPath(cartella_.string())), porta_,
           false);
}

std::string ServerProprio::host() const {
    return "127.0.0.1/" + std::to_string(porta_);
}

} // namespace ledrix::test
