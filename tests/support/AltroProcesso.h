#pragma once

#include <filesystem>
#include <sys/types.h>

namespace ledrix::test {

// A second process that holds the lock of a folder (as another export run into it would)
// until it is let go. If the test process dies, the child's pipe closes and it ends by
// itself, so no test can hang on it.
class AltroProcesso {
public:
    explicit AltroProcesso(const std::filesystem::path& cartella);
    ~AltroProcesso();
    AltroProcesso(const AltroProcesso&) = delete;
    AltroProcesso& operator=(const AltroProcesso&) = delete;

    // Lets the lock go as the end of the process does.
    void termina();
    // A killed process lets it go as well.
    void uccidi();

    // Whether the child got the lock.
    bool preso = false;

private:
    pid_t pid_ = -1;
    int scrivi_ = -1;
};

} // namespace ledrix::test
