#include "support/AltroMotore.h"

#ifndef _WIN32

#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ledrix::test {

AltroMotore::AltroMotore(const std::string& database,
                         const std::filesystem::path& cartellaBlocchi) {
    std::filesystem::create_directories(cartellaBlocchi);
    int ingresso[2], uscita[2];
    if (::pipe(ingresso) != 0)
        return;
    if (::pipe(uscita) != 0) {
        ::close(ingresso[0]);
        ::close(ingresso[1]);
        return;
    }
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    posix_spawn_file_actions_adddup2(&azioni, ingresso[0], 0);
    posix_spawn_file_actions_adddup2(&azioni, uscita[1], 1);
    posix_spawn_file_actions_adddup2(&azioni, uscita[1], 2);
    posix_spawn_file_actions_addclose(&azioni, ingresso[1]);
    posix_spawn_file_actions_addclose(&azioni, uscita[0]);

    // The same environment with a lock folder of its own: another engine instance.
    std::vector<std::string> ambiente;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("FIREBIRD_LOCK=", 0) != 0)
            ambiente.emplace_back(*e);
    ambiente.push_back("FIREBIRD_LOCK=" + cartellaBlocchi.string());
    std::vector<char*> envp;
    for (std::string& e : ambiente)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string programma = "isql-fb", q = "-q", u = "-user", utente = "SYSDBA", db = database;
    std::vector<char*> argv{programma.data(), q.data(),  u.data(),
                            utente.data(),    db.data(), nullptr};
    const int rc = posix_spawnp(&pid_, "isql-fb", &azioni, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&azioni);
    ::close(ingresso[0]);
    ::close(uscita[1]);
    if (rc != 0) {
        pid_ = -1;
        ::close(ingresso[1]);
        ::close(uscita[0]);
        return;
    }
    scrivi_ = ingresso[1];
    const std::string domanda = "select 'PRONTO' || 'ADESSO' from rdb$database;\n";
    if (::write(scrivi_, domanda.data(), domanda.size()) == static_cast<ssize_t>(domanda.size())) {
        // An isql-fb that could not attach says so and waits for more input: the answer is
        // awaited for two minutes at most, so that no test hangs on it.
        std::string letto;
        char buf[512];
        pollfd p{uscita[0], POLLIN, 0};
        while (letto.find("PRONTOADESSO") == std::string::npos && ::poll(&p, 1, 120000) > 0) {
            const ssize_t n = ::read(uscita[0], buf, sizeof buf);
            if (n <= 0)
                break;
            letto.append(buf, static_cast<std::size_t>(n));
        }
        attaccato_ = letto.find("PRONTOADESSO") != std::string::npos;
    }
    // Kept open: a write of isql-fb into a closed pipe would end it, and free the database.
    leggi_ = uscita[0];
}

AltroMotore::~AltroMotore() {
    if (scrivi_ >= 0)
        ::close(scrivi_); // isql-fb ends at the end of its input
    if (pid_ > 0)
        ::waitpid(pid_, nullptr, 0);
    if (leggi_ >= 0)
        ::close(leggi_);
}

} // namespace ledrix::test

#endif
