/*
 * Compares SHA-256 digests in hex with known values, turning text into bytes first.
 */
#include "engine/io/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string DigestOf(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    return Engine::Sha256::HexDigest(bytes);
}

TEST(Sha256Test, KnownDigestsInLowerCaseHex) {
    EXPECT_EQ(DigestOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(DigestOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // A million bytes run through many 64-byte blocks, whereas the two inputs above fit in one
    // each.
    EXPECT_EQ(DigestOf(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
