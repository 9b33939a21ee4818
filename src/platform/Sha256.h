#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace ledrix {

// SHA-256 (FIPS 180-4) of a stream of bytes: the fingerprint by which the journal and the
// summary name the exact content of every file of an export. The system's own implementation
// computes it (libcrypto's on POSIX, which uses the processor's SHA instructions where there
// are any; the BCrypt provider on Windows). A failure of the system library throws Error.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(std::string_view bytes);
    // The digest as 64 lowercase hexadecimal digits; the object is then spent.
    std::string hex();

private:
    struct Stato;
    std::unique_ptr<Stato> s_;
};

// The SHA-256 of `bytes` in hexadecimal.
std::string sha256Hex(std::string_view bytes);

} // namespace ledrix
