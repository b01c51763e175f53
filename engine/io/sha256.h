#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace Engine {

// SHA-256 digests (OpenSSL).
class Sha256 {
public:
    // The digest of `bytes` as 64 lower-case hex digits without separators.
    static std::string HexDigest(std::span<const std::uint8_t> bytes);

    Sha256() = delete;
};

}  // namespace Engine
