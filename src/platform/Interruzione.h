#pragma once

// A request from outside to stop the run: SIGINT, SIGTERM or SIGHUP on POSIX; Ctrl+C,
// Ctrl+Break, closing the console window, logging off or shutting down on Windows.
//
// The handler only records the request. The run looks at it at its steps
// (controllaInterruzione) and the database watchdog cancels the client call in progress, so
// the run ends by an exception whose unwinding removes what it had made (temporary files,
// the folder's lock); the files that the previous run left stay as they were.

#include "platform/Errors.h"

#include <chrono>
#include <string>

namespace ledrix {

// The exit code of a run stopped by such a request.
inline constexpr int kCodiceInterruzione = 3;
// How long the program may still take to end once a stop was requested and the run is over
// (closing the databases); then it ends anyway (FineGarantita).
inline constexpr std::chrono::seconds kAttesaFineDopoInterruzione{5};

// The run was asked to stop; what() is "Esportazione interrotta".
class EInterruzione : public Error {
public:
    EInterruzione();
};

// Whether a stop was requested since the handlers were installed (never while none are).
bool interruzioneRichiesta();
// What asked for it, as the operator knows it ("SIGTERM", "Ctrl+C", "chiusura della
// console"); empty while nothing did.
std::string motivoInterruzione();
// Throws EInterruzione when a stop was requested.
void controllaInterruzione();
// Whether a GestioneInterruzione is alive: the program, not the database client, decides
// what a signal does.
bool interruzioneGestita();

// While alive, the signals and console events above request a stop instead of ending the
// process; the previous handlers come back at the end. A signal that was ignored when the
// program started (nohup, a background job) stays ignored. The request is forgotten when the
// first one is installed and when the last one goes. On Windows the closing of the console waits (a
// few seconds at most, as the system allows) for the last one to go, so that the run can clean up
// first.
class GestioneInterruzione {
public:
    GestioneInterruzione();
    ~GestioneInterruzione();
    GestioneInterruzione(const GestioneInterruzione&) = delete;
    GestioneInterruzione& operator=(const GestioneInterruzione&) = delete;
};

} // namespace ledrix
