/*
 * Lists the process's connected TCP sockets over IPv4 or IPv6 and shuts down the ones that appear
 * after a snapshot. Each platform supplies three pieces: connessa tests one descriptor or handle
 * and fills its identity, perOgniSocket walks every candidate and calls a function on each match,
 * and chiudi shuts one down. attuali stores the matches. chiudiNuove walks the candidates again
 * and shuts down every match that was not stored, so the snapshot must be taken before the
 * connection to be freed is made.
 */
#include "platform/ConnessioniDiRete.h"

#include <algorithm>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <filesystem>
#include <string>
#include <system_error>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ledrix {

namespace {

// Unix-domain stream sockets and every other family fail this test, so only network connections
// are counted.
bool famigliaIp(const sockaddr_storage& a) {
    return a.ss_family == AF_INET || a.ss_family == AF_INET6;
}

} // namespace

#ifdef _WIN32

namespace {

// Winsock must be started for the queries below; the client library has started it too.
class Winsock {
public:
    // ok_ records whether the start succeeded, so that WSACleanup is called only after a start
    // that worked.
    Winsock() : ok_(WSAStartup(MAKEWORD(2, 2), &data_) == 0) {}
    ~Winsock() {
        if (ok_)
            WSACleanup();
    }
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;

private:
    WSADATA data_{};
    bool ok_;
};

// The socket behind a handle value, if it is a connected TCP socket.
bool connessa(SOCKET s, ConnessioniDiRete::Socket& out) {
    // A handle counts only when it is a stream socket, both its addresses can be read (getpeername
    // succeeds only with a peer), and its local address is IPv4 or IPv6.
    int tipo = 0;
    int len = sizeof tipo;
    if (getsockopt(s, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&tipo), &len) != 0 ||
        tipo != SOCK_STREAM)
        return false;
    sockaddr_storage locale{}, remoto{};
    int lenLocale = sizeof locale, lenRemoto = sizeof remoto;
    if (getsockname(s, reinterpret_cast<sockaddr*>(&locale), &lenLocale) != 0 ||
        getpeername(s, reinterpret_cast<sockaddr*>(&remoto), &lenRemoto) != 0 ||
        !famigliaIp(locale))
        return false;
    // The local port, kept as stored in the address, tells a reused handle value apart from the
    // socket that was noted under it.
    const std::uint16_t porta = locale.ss_family == AF_INET
                                    ? reinterpret_cast<const sockaddr_in&>(locale).sin_port
                                    : reinterpret_cast<const sockaddr_in6&>(locale).sin6_port;
    out = {static_cast<std::intptr_t>(s), porta};
    return true;
}

// Socket handles are kernel handle values, multiples of four: every value up to a bound is
// asked whether it is one (a value that is not answers WSAENOTSOCK).
template <class F> void perOgniSocket(F f) {
    // Each walk opens and closes its own Winsock session; the bound gives 65535 candidate values,
    // from 4 up to 262140.
    const Winsock winsock;
    constexpr std::uintptr_t kLimite = 1u << 18;
    for (std::uintptr_t h = 4; h < kLimite; h += 4) {
        ConnessioniDiRete::Socket s{};
        if (connessa(static_cast<SOCKET>(h), s))
            f(s);
    }
}

void chiudi(const ConnessioniDiRete::Socket& s) {
    shutdown(static_cast<SOCKET>(s.descrittore), SD_BOTH);
}

} // namespace

#else

namespace {

bool connessa(int fd, ConnessioniDiRete::Socket& out) {
    // fstat rejects files and pipes first; then the same stream and peer tests follow, with the
    // peer's family checked.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    int tipo = 0;
    socklen_t len = sizeof tipo;
    sockaddr_storage remoto{};
    socklen_t lenRemoto = sizeof remoto;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &tipo, &len) != 0 || tipo != SOCK_STREAM ||
        ::getpeername(fd, reinterpret_cast<sockaddr*>(&remoto), &lenRemoto) != 0 ||
        !famigliaIp(remoto))
        return false;
    // The inode tells a new socket apart from a noted one whose descriptor number it received.
    out = {fd, static_cast<std::uint64_t>(st.st_ino)};
    return true;
}

// The open descriptors from /proc where the system has it, otherwise every possible one.
template <class F> void perOgniSocket(F f) {
    std::error_code ec;
    // Errors go to ec instead of throwing: if /proc cannot be opened the full scan below runs, and
    // an error while iterating ends the walk with what was seen.
    std::filesystem::directory_iterator it("/proc/self/fd", ec);
    if (!ec) {
        for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
            if (ec)
                break;
            const std::string nome = it->path().filename().string();
            ConnessioniDiRete::Socket s{};
            // Only all-digit names are descriptors, and any entry that is not a socket, the
            // directory's own descriptor included, fails connessa.
            if (!nome.empty() && nome.find_first_not_of("0123456789") == std::string::npos &&
                connessa(std::stoi(nome), s))
                f(s);
        }
        return;
    }
    // Capped at 65536; a sysconf result of -1 makes the loop run zero times.
    const long massimo = std::min(::sysconf(_SC_OPEN_MAX), 65536L);
    for (int fd = 0; fd < massimo; ++fd) {
        ConnessioniDiRete::Socket s{};
        if (connessa(fd, s))
            f(s);
    }
}

void chiudi(const ConnessioniDiRete::Socket& s) {
    ::shutdown(static_cast<int>(s.descrittore), SHUT_RDWR);
}

} // namespace

#endif

ConnessioniDiRete ConnessioniDiRete::attuali() {
    ConnessioniDiRete c;
    perOgniSocket([&c](const Socket& s) { c.note_.push_back(s); });
    return c;
}

int ConnessioniDiRete::chiudiNuove() const {
    int n = 0;
    perOgniSocket([&](const Socket& s) {
        // The match is on both descriptor and identity, so a noted number that now holds another
        // socket counts as new and is shut down.
        if (std::find(note_.begin(), note_.end(), s) == note_.end()) {
            // The socket is shut down and not closed, so its descriptor stays valid for its owner.
            chiudi(s);
            ++n;
        }
    });
    return n;
}

} // namespace ledrix
