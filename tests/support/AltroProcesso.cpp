#include "support/AltroProcesso.h"

// A second process by fork(): its tests need a database and run in the POSIX build only.
#ifndef _WIN32

#include "platform/FolderLock.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace ledrix::test {

AltroProcesso::AltroProcesso(const std::filesystem::path& cartella) {
    int versoFiglio[2], versoPadre[2];
    if (::pipe(versoFiglio) != 0)
        return;
    if (::pipe(versoPadre) != 0) {
        ::close(versoFiglio[0]);
        ::close(versoFiglio[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(versoFiglio[1]);
        ::close(versoPadre[0]);
        char esito = 'n';
        try {
            const auto blocco = FolderLock::tryLock(cartella);
            esito = blocco ? 's' : 'n';
            if (::write(versoPadre[1], &esito, 1) == 1) {
                char c;
                while (::read(versoFiglio[0], &c, 1) > 0) {
                } // until let go
            }
        } catch (...) {
            if (::write(versoPadre[1], &esito, 1) != 1) {
            }
        }
        // No exit handlers: the parent's objects must not be torn down twice.
        ::_exit(0);
    }
    ::close(versoFiglio[0]);
    ::close(versoPadre[1]);
    scrivi_ = versoFiglio[1];
    char esito = 'n';
    preso = pid_ > 0 && ::read(versoPadre[0], &esito, 1) == 1 && esito == 's';
    ::close(versoPadre[0]);
}

AltroProcesso::~AltroProcesso() {
    termina();
}

void AltroProcesso::termina() {
    if (scrivi_ >= 0)
        ::close(scrivi_);
    scrivi_ = -1;
    if (pid_ > 0)
        ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void AltroProcesso::uccidi() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
    termina();
}

} // namespace ledrix::test

#endif
