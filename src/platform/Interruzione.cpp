#include "platform/Interruzione.h"

#include <atomic>
#include <mutex>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#endif

namespace ledrix {

namespace {

// Written by a signal handler: a lock-free atomic is the only shared state it may touch.
// 0: no request; a signal's number (POSIX) or a console event's code (Windows) otherwise.
std::atomic<int> richiesta{0};
static_assert(std::atomic<int>::is_always_lock_free);

std::atomic<bool> gestita{false};
std::mutex installazione;
int installate = 0; // GestioneInterruzione alive, under `installazione`

} // namespace

EInterruzione::EInterruzione() : Error("Esportazione interrotta") {}

bool interruzioneRichiesta() {
    // A request outside a GestioneInterruzione (a handler of the client library that still
    // calls ours) asks nothing of the program.
    return gestita.load() && richiesta.load(std::memory_order_relaxed) != 0;
}

bool interruzioneGestita() {
    return gestita.load();
}

void controllaInterruzione() {
    if (interruzioneRichiesta())
        throw EInterruzione();
}

#ifdef _WIN32

namespace {

// The console events, kept apart from signal numbers.
enum Evento : int { CtrlC = 1, CtrlBreak, Chiusura, Disconnessione, Spegnimento };

// Set while no GestioneInterruzione is alive: the closing of the console may go on.
HANDLE runFinita() {
    static const HANDLE e = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    return e;
}

BOOL WINAPI allaConsole(DWORD tipo) {
    switch (tipo) {
    case CTRL_C_EVENT:
        richiesta.store(CtrlC);
        return TRUE;
    case CTRL_BREAK_EVENT:
        richiesta.store(CtrlBreak);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        richiesta.store(tipo == CTRL_CLOSE_EVENT    ? Chiusura
                        : tipo == CTRL_LOGOFF_EVENT ? Disconnessione
                                                    : Spegnimento);
        // The system ends the process when this returns, and anyway after about five
        // seconds: the run has until then to remove its temporary files.
        WaitForSingleObject(runFinita(), 4500);
        return TRUE;
    default:
        return FALSE;
    }
}

void installa() {
    ResetEvent(runFinita());
    SetConsoleCtrlHandler(allaConsole, TRUE);
}

void ripristina() {
    SetEvent(runFinita());
    SetConsoleCtrlHandler(allaConsole, FALSE);
}

} // namespace

std::string motivoInterruzione() {
    switch (richiesta.load()) {
    case 0:
        return {};
    case CtrlC:
        return "Ctrl+C";
    case CtrlBreak:
        return "Ctrl+Interr";
    case Chiusura:
        return "chiusura della console";
    case Disconnessione:
        return "disconnessione dell'utente";
    default:
        return "arresto del sistema";
    }
}

#else

namespace {

constexpr int kSegnali[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kNumSegnali = std::size(kSegnali);
struct sigaction precedenti[kNumSegnali];
bool sostituiti[kNumSegnali] = {};

extern "C" void alSegnale(int segnale) {
    richiesta.store(segnale, std::memory_order_relaxed);
}

void installa() {
    for (std::size_t i = 0; i < kNumSegnali; ++i) {
        sostituiti[i] = false;
        struct sigaction attuale {};
        if (::sigaction(kSegnali[i], nullptr, &attuale) != 0 || attuale.sa_handler == SIG_IGN)
            continue;
        struct sigaction nuova {};
        nuova.sa_handler = alSegnale;
        sigemptyset(&nuova.sa_mask);
        // Other system calls go on; the watchdog and the run's steps look at the request.
        nuova.sa_flags = SA_RESTART;
        sostituiti[i] = ::sigaction(kSegnali[i], &nuova, &precedenti[i]) == 0;
    }
}

void ripristina() {
    for (std::size_t i = 0; i < kNumSegnali; ++i) {
        if (!sostituiti[i])
            continue;
        // A library that installed its own handler since (the Firebird client chains ours
        // behind it) keeps it.
        struct sigaction attuale {};
        if (::sigaction(kSegnali[i], nullptr, &attuale) == 0 && attuale.sa_handler == alSegnale)
            ::sigaction(kSegnali[i], &precedenti[i], nullptr);
        sostituiti[i] = false;
    }
}

} // namespace

std::string motivoInterruzione() {
    switch (richiesta.load()) {
    case 0:
        return {};
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "segnale " + std::to_string(richiesta.load());
    }
}

#endif

GestioneInterruzione::GestioneInterruzione() {
    const std::lock_guard lock(installazione);
    if (installate++ == 0) {
        richiesta.store(0);
        installa();
        gestita.store(true);
    }
}

GestioneInterruzione::~GestioneInterruzione() {
    const std::lock_guard lock(installazione);
    if (--installate == 0) {
        gestita.store(false);
        ripristina();
        richiesta.store(0);
    }
}

} // namespace ledrix
