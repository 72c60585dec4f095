#pragma once

#include "ports/secure_random.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// A proof key for a sign-in in the system browser (RFC 7636, method S256).
struct PkcePair {
    std::string verifier; // 43 characters of URL-safe Base64
    std::string challenge; // URL-safe, unpadded Base64 of the SHA-256 of the verifier
};

PkcePair pkcePair(SecureRandom& random);
PkcePair pkcePairFrom(const std::vector<std::uint8_t>& entropy);

// Base64 with "-" and "_" for "+" and "/", without "=" padding.
std::string base64Url(const std::uint8_t* data, std::size_t size);
std::string s256Challenge(std::string_view verifier);

} // namespace orvanta
