#include "support/ServerDiTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <cstdlib>
#endif

namespace ledrix::test {

namespace {

std::string script(const char* nome) {
    return (std::filesystem::path(LEDRIX_FIXTURES_DIR) / ".." / ".." / "scripts" / nome)
        .lexically_normal()
        .generic_string();
}

#ifdef _WIN32

// Whether the server's port takes a connection.
bool portaAperta() {
    WSADATA wsa;
    if (::WSAStartup(MAKEWORD(2, 2), &wsa) != 0)
        return false;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(3050);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool aperta =
        s != INVALID_SOCKET && ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    if (s != INVALID_SOCKET)
        ::closesocket(s);
    ::WSACleanup();
    return aperta;
}

// Wine starts a Unix program given by its Unix path but cannot wait for it: the script's
// effect on the port is what the test waits for.
void esegui(const std::string& nomeScript, bool apertaAllaFine) {
    std::string riga = "/usr/bin/env -u FIREBIRD_LOCK /bin/bash " + script(nomeScript.c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessA(nullptr, riga.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                 &si, &pi))
        << riga << ": errore " << ::GetLastError();
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    for (int i = 0; i < 600; ++i) {
        if (portaAperta() == apertaAllaFine)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FAIL() << riga << ": the server's port is still " << (apertaAllaFine ? "closed" : "open");
}

#else

void esegui(const std::string& nomeScript, bool) {
    // The lock folder of the tests' embedded engine is not the server's.
    const std::string riga = "env -u FIREBIRD_LOCK " + script(nomeScript.c_str());
    ASSERT_EQ(std::system(riga.c_str()), 0) << riga;
}

#endif

} // namespace

void uccidiServerDiTest() {
    esegui("kill-firebird-server.sh", false);
}

void avviaServerDiTest() {
    esegui("start-firebird-server.sh", true);
}

} // namespace ledrix::test
