#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ledrix {

// SHA-256 (FIPS 180-4) of a stream of bytes: the fingerprint by which the journal and the
// summary name the exact content of every file of an export.
class Sha256 {
public:
    Sha256();
    void update(std::string_view bytes);
    // The digest as 64 lowercase hexadecimal digits; the object is then spent.
    std::string hex();

private:
    void block(const unsigned char* p);

    std::array<std::uint32_t, 8> h_;
    std::array<unsigned char, 64> buffer_{};
    std::size_t used_ = 0;
    std::uint64_t length_ = 0;
};

// The SHA-256 of `bytes` in hexadecimal.
std::string sha256Hex(std::string_view bytes);

} // namespace ledrix
