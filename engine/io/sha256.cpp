/*
 * Hashes a byte span in one OpenSSL call and spells the digest as hex text, throwing
 * std::runtime_error when OpenSSL reports a failure.
 */
#include "engine/io/sha256.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Engine {

std::string Sha256::HexDigest(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 digest failed");
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first, so the byte 0x0a becomes "0a".
        out.push_back(Hex[digest[i] >> 4]);
        out.push_back(Hex[digest[i] & 0x0f]);
    }
    return out;
}

}  // namespace Engine
