#pragma once

// A second Firebird engine holding a database open, as the practice's own server does: an
// isql-fb process with a lock folder of its own, attached embedded to the database until the
// object goes. POSIX only (it starts a process with pipes).
//
//   AltroMotore altro(percorso, dir.path() / "altro-lock");
//   ASSERT_TRUE(altro.attaccato());
//   ... an embedded attachment of this process now fails ...
//
// If the test process dies, isql-fb reads the end of its input and ends by itself.

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace ledrix::test {

class AltroMotore {
public:
    AltroMotore(const std::string& database, const std::filesystem::path& cartellaBlocchi);
    ~AltroMotore();
    AltroMotore(const AltroMotore&) = delete;
    AltroMotore& operator=(const AltroMotore&) = delete;

    // Whether the other engine holds the database (it answered a query on it).
    bool attaccato() const { return attaccato_; }

private:
    pid_t pid_ = -1;
    int scrivi_ = -1;
    int leggi_ = -1;
    bool attaccato_ = false;
};

} // namespace ledrix::test
