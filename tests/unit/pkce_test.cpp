/*
 * Checks PKCE pairs against the example in RFC 7636, then checks three generated pairs for form
 * and freshness.
 */
#include "window/pkce.h"

#include <gtest/gtest.h>

#include <set>

namespace orvanta {
namespace {

TEST(PkceTest, MatchesTheExampleOfRfc7636)
{
    const std::vector<std::uint8_t> entropy {116, 24,  223, 180, 151, 153, 224, 37,  79,  250, 96,
                                             125, 216, 173, 187, 186, 22,  212, 37,  77,  105, 214,
                                             191, 240, 91,  88,  5,   88,  83,  132, 141, 121};
    const PkcePair pair = pkcePairFrom(entropy);
    EXPECT_EQ(pair.verifier, "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk");
    EXPECT_EQ(pair.challenge, "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

TEST(PkceTest, PairsAreFreshUrlSafeAndUnpadded)
{
    struct Counter final : SecureRandom {
        std::uint8_t next = 0xF8; // bytes that encode to "+" and "/" in plain Base64
        std::vector<std::uint8_t> bytes(std::size_t count) override
        {
            std::vector<std::uint8_t> out(count);
            // The counter carries on between calls, so three pairs of 32 bytes take 96 different
            // values and no verifier repeats; it wraps from 0xFF to 0.
            for (auto& b : out) b = next++;
            return out;
        }
    } random;
    std::set<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        const PkcePair pair = pkcePair(random);
        for (const std::string& text : {pair.verifier, pair.challenge}) {
            // 32 bytes in Base64 without padding: ten groups of 3 bytes give 40 characters, the
            // last 2 bytes give 3. The SHA-256 challenge has the same length.
            EXPECT_EQ(text.size(), 43u);
            EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                      std::string::npos)
                << text;
        }
        EXPECT_EQ(pair.challenge, s256Challenge(pair.verifier));
        EXPECT_TRUE(seen.insert(pair.verifier).second);
    }
}

} // namespace
} // namespace orvanta
