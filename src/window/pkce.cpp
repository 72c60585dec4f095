/*
 * Random bytes become the verifier's text, and the challenge is derived from that text, so one
 * pair always belongs together.
 */
#include "window/pkce.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

namespace orvanta {

std::string base64Url(const std::uint8_t* data, std::size_t size)
{
    // EVP_EncodeBlock pads and ends with a NUL, hence the extra byte. For 32 bytes the buffer is
    // 45, 44 are written, and dropping one "=" leaves 43.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    for (char& c : out) {
        if (c == '+')
            c = '-';
        else if (c == '/')
            c = '_';
    }
    while (!out.empty() && out.back() == '=') out.pop_back();
    return out;
}

std::string s256Challenge(std::string_view verifier)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The hash covers the verifier's characters, not the entropy behind them.
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return base64Url(digest, sizeof digest);
}

PkcePair pkcePairFrom(const std::vector<std::uint8_t>& entropy)
{
    PkcePair pair;
    pair.verifier = base64Url(entropy.data(), entropy.size());
    pair.challenge = s256Challenge(pair.verifier);
    return pair;
}

PkcePair pkcePair(SecureRandom& random)
{
    return pkcePairFrom(random.bytes(32));
}

} // namespace orvanta
