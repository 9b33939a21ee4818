#include "support/SenzaPrivilegi.h"

#ifdef _WIN32

namespace ledrix::test {

// Windows keeps read-only attributes also for administrators, and the tests do not run with
// backup privileges: the action runs in this process as it stands.
int senzaPrivilegi(const std::function<int()>& azione) {
    try {
        return azione();
    } catch (...) {
        return 96;
    }
}

} // namespace ledrix::test

#else

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ledrix::test {

int senzaPrivilegi(const std::function<int()>& azione) {
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(97);
        int esito = 96;
        try {
            esito = azione();
        } catch (...) {
        }
        // No exit handlers: the parent's objects must not be torn down twice.
        ::_exit(esito);
    }
    int stato = 0;
    if (::waitpid(pid, &stato, 0) != pid || !WIFEXITED(stato))
        return -1;
    return WEXITSTATUS(stato);
}

} // namespace ledrix::test

#endif
