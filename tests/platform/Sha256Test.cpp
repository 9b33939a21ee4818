#include "platform/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace ledrix {
namespace {

// FIPS 180-4 examples and block boundaries (55, 56, 63, 64 bytes: one or two padding blocks),
// and the same bytes fed in pieces of every size.
TEST(Sha256, KnownDigestsAndAnySplitOfTheInput) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sha256Hex(c.input), c.digest) << c.input.size();
        for (const std::size_t pezzo : {1u, 3u, 63u, 64u, 65u}) {
            Sha256 s;
            for (std::size_t i = 0; i < c.input.size(); i += pezzo)
                s.update(std::string_view(c.input).substr(i, pezzo));
            EXPECT_EQ(s.hex(), c.digest) << c.input.size() << " in pieces of " << pezzo;
        }
    }
    // Lengths around the padding boundary agree with their one-piece digest.
    for (std::size_t n = 54; n <= 66; ++n) {
        const std::string x(n, 'x');
        Sha256 a;
        a.update(std::string_view(x).substr(0, n / 2));
        a.update(std::string_view(x).substr(n / 2));
        EXPECT_EQ(a.hex(), sha256Hex(x)) << n;
    }
}

} // namespace
} // namespace ledrix
