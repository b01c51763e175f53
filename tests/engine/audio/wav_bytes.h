#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace AudioTest {

// Bytes of a RIFF/WAVE file built piece by piece, so a test can also break it.
class WavBytes {
public:
    WavBytes& Riff() {
        Tag("RIFF");
        U32(0);  // overall size; readers do not rely on it
        Tag("WAVE");
        return *this;
    }
    WavBytes& Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  std::uint16_t blockAlign = 0) {
        if (blockAlign == 0) blockAlign = static_cast<std::uint16_t>(channels * (bits / 8));
        Tag("fmt ");
        U32(16);
        U16(tag);
        U16(channels);
        U32(rate);
        U32(rate * blockAlign);
        U16(blockAlign);
        U16(bits);
        return *this;
    }
    // The extensible form: the real tag in the sub-format GUID.
    WavBytes& FmtExtensible(std::uint16_t subTag, std::uint16_t channels, std::uint32_t rate,
                            std::uint16_t bits) {
        const auto blockAlign = static_cast<std::uint16_t>(channels * (bits / 8));
        Tag("fmt ");
        U32(40);
        U16(0xFFFE);
        U16(channels);
        U32(rate);
        U32(rate * blockAlign);
        U16(blockAlign);
        U16(bits);
        U16(22);    // extension size
        U16(bits);  // valid bits
        U32(0);     // channel mask
        U16(subTag);
        for (int i = 0; i < 14; ++i) _bytes.push_back(0);
        return *this;
    }
    // A chunk of `declared` bytes of which only `written` are present.
    WavBytes& Chunk(std::string_view id, std::uint32_t declared, std::uint32_t written) {
        Tag(id);
        U32(declared);
        _bytes.insert(_bytes.end(), written, std::uint8_t{0});
        return *this;
    }
    WavBytes& Data(std::uint32_t size) {
        Chunk("data", size, size);
        if (size & 1) _bytes.push_back(0);
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return _bytes; }
    std::string str() const { return std::string(_bytes.begin(), _bytes.end()); }

private:
    void Tag(std::string_view t) { _bytes.insert(_bytes.end(), t.begin(), t.end()); }
    void U16(std::uint16_t v) {
        _bytes.push_back(static_cast<std::uint8_t>(v & 0xFF));
        _bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void U32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) _bytes.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
    }
    std::vector<std::uint8_t> _bytes;
};

}  // namespace AudioTest
