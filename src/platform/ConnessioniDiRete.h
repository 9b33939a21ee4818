#pragma once

#include <cstdint>
#include <vector>

namespace ledrix {

// The process's connected TCP sockets at one moment. A call that is blocked reading from a
// connection made after that moment (the login of a database client, which gives no handle
// to cancel until it returns) is freed by shutting that connection down: the read returns at
// once with an error. Descriptors are never closed here, so none can be reused under its
// owner; the owner closes it as after any broken link.
class ConnessioniDiRete {
public:
    // The connections open now.
    static ConnessioniDiRete attuali();

    // Shuts down, in both directions, every connected TCP socket that was not open when this
    // was taken. Returns how many.
    int chiudiNuove() const;

    // Identity of one socket: its descriptor (handle on Windows) and what tells a reused
    // descriptor apart (inode on POSIX, local port on Windows).
    struct Socket {
        std::intptr_t descrittore;
        std::uint64_t identita;
        bool operator==(const Socket&) const = default;
    };

private:
    std::vector<Socket> note_;
};

} // namespace ledrix
