#pragma once

// Watchdog of the calls into the database client: a run must not wait forever on a server
// that stops answering.
//
// Every blocking call on an attachment (prepare, execute, fetch, commit, detach ...) is
// registered while it runs. A thread of its own looks at the calls in progress; one that has
// not returned within the limit is interrupted with fb_cancel_operation on its attachment:
// first fb_cancel_raise, which the engine honours at its next check (a long query, embedded
// or on a live server), then, if the call still has not returned after a short grace,
// fb_cancel_abort. On a remote attachment abort closes the client's socket, and that is the
// only thing that frees a call blocked on reading from a frozen server or network link: a
// raise is itself a packet that a frozen server never reads, and the client library has no
// read timeout of its own. The interrupted call then fails, and the caller learns that it
// was the watchdog (EDatabaseError with isc_cancelled among its codes).
//
// The login of a new attachment has no handle to cancel until it returns: a server that
// stalls in the middle of the handshake is let go by shutting down the network connections
// that the login opened (ConnessioniDiRete), which fails the login at once. (The client's
// connect timeout only covers the time before the server's first answer; the links are cut a
// grace after the limit, so that this timeout, when it applies, answers first.)
//
// A stop requested from outside (platform/Interruzione.h) is treated as an overrun of every
// call in progress, at once: the call fails and the caller throws EInterruzione.
//
// The limit is process-wide, so that attachments made anywhere (a second attachment read on
// a worker thread too) are covered. 0 turns the time limit off.

#include <chrono>
#include <cstdint>

namespace ledrix {

// Default limit without progress: five minutes.
inline constexpr int kAttesaMassimaPredefinita = 300;

void impostaAttesaMassima(int secondi);
int attesaMassima();

// Whether the watchdog interrupted a call on the attachment `db`; attaccoNuovo() forgets it
// when a new attachment gets the same handle.
bool attaccoInterrotto(std::uintptr_t db);
void attaccoNuovo(std::uintptr_t db);

// Registers one client call on the attachment `db` (an isc_db_handle value) for as long as
// it lives. One call per thread is watched at a time; a call made while another of the same
// thread is registered is left to that one.
class ChiamataSorvegliata {
public:
    explicit ChiamataSorvegliata(std::uintptr_t db);
    // The login of a new attachment (isc_attach_database, isc_create_database).
    struct Accesso {};
    explicit ChiamataSorvegliata(Accesso);
    ~ChiamataSorvegliata();
    ChiamataSorvegliata(const ChiamataSorvegliata&) = delete;
    ChiamataSorvegliata& operator=(const ChiamataSorvegliata&) = delete;

    // Asked after the call returned: whether the watchdog interrupted it. Ends the
    // registration.
    bool interrotta();

    // A thread's registration place (defined where the watchdog lives).
    struct Posto;

private:
    void registra(std::uintptr_t db, bool accesso);

    Posto* posto_ = nullptr;
    bool interrotta_ = false;
};

} // namespace ledrix
