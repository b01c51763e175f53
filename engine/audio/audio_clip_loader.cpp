/*
 * Reads the format and length of a WAVE file without decoding its samples. Load fetches the
 * resource's bytes and hands them to Decode, which checks the header, walks the chunks until it
 * has a format and a data size, and derives the frame count from them. ReadFormat parses the "fmt
 * " body, and Readable must accept the result before its block size is used as a divisor. U16, U32
 * and Tag do no bounds checks, so callers first make sure the bytes are there.
 */
#include "engine/audio/audio_clip_loader.h"

#include <limits>
#include <optional>

#include "engine/io/resources.h"

namespace Engine::Audio {
namespace {

constexpr std::uint16_t FormatPcm = 1;
constexpr std::uint16_t FormatFloat = 3;
constexpr std::uint16_t FormatExtensible = 0xFFFE;

// Little-endian: the bytes 0x44 0xAC give 0xAC44, which is 44100.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each byte is widened to unsigned before its shift, since a shift by 24 in a signed int could
// reach the sign bit.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

bool Tag(std::span<const std::uint8_t> b, std::size_t at, std::string_view tag) {
    for (std::size_t i = 0; i < 4; ++i)
        if (b[at + i] != static_cast<std::uint8_t>(tag[i])) return false;
    return true;
}

struct Format {
    std::uint16_t tag = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

std::optional<Format> ReadFormat(std::span<const std::uint8_t> body) {
    if (body.size() < 16) return std::nullopt;
    Format f;
    f.tag = U16(body, 0);
    f.channels = U16(body, 2);
    f.sampleRate = U32(body, 4);
    f.blockAlign = U16(body, 12);
    f.bitsPerSample = U16(body, 14);
    if (f.tag == FormatExtensible) {
        // The sub-format GUID starts at 24; its first two bytes are the format tag.
        if (body.size() < 40) return std::nullopt;
        f.tag = U16(body, 24);
    }
    return f;
}

// Accepting a format also proves that blockAlign is not 0, because it must equal channels times
// bytes per sample, both at least 1. For 16-bit stereo that is 2 * 2 = 4.
bool Readable(const Format& f) {
    bool bitsKnown = false;
    if (f.tag == FormatPcm)
        bitsKnown =
            f.bitsPerSample == 8 || f.bitsPerSample == 16 || f.bitsPerSample == 24 || f.bitsPerSample == 32;
    else if (f.tag == FormatFloat)
        bitsKnown = f.bitsPerSample == 32 || f.bitsPerSample == 64;
    if (!bitsKnown || f.channels == 0) return false;
    // The rate is later cast to int, so larger values are refused here.
    if (f.sampleRate == 0 || f.sampleRate > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
        return false;
    return static_cast<std::uint32_t>(f.blockAlign) ==
           static_cast<std::uint32_t>(f.channels) * (f.bitsPerSample / 8u);
}

// "sfx/door" gives "door"; an address without a slash is returned whole.
std::string LastComponent(std::string_view address) {
    auto slash = address.rfind('/');
    return std::string(slash == std::string_view::npos ? address : address.substr(slash + 1));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClipLoader::Load(std::string_view address) {
    auto bytes = Resources::LoadBytes(address);
    if (!bytes) return nullptr;
    return Decode(LastComponent(address), *bytes);
}

std::shared_ptr<AudioClip> AudioClipLoader::Decode(std::string name, std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) return nullptr;

    std::optional<Format> format;
    std::optional<std::uint64_t> dataBytes;
    // Kept in 64 bits so that adding a 32-bit chunk size cannot wrap around.
    std::uint64_t at = 12;
    // A chunk header takes 8 bytes. The walk ends once both chunks are found, in either order, and
    // passes over unknown ones.
    while (at + 8 <= bytes.size() && !(format && dataBytes)) {
        const std::uint64_t size = U32(bytes, static_cast<std::size_t>(at + 4));
        const std::uint64_t bodyStart = at + 8;
        const std::uint64_t available = bytes.size() - bodyStart;
        if (Tag(bytes, static_cast<std::size_t>(at), "fmt ")) {
            // A truncated format chunk fails the whole file, whereas a truncated data chunk is cut
            // to the bytes available.
            if (size > available) return nullptr;
            format = ReadFormat(
                bytes.subspan(static_cast<std::size_t>(bodyStart), static_cast<std::size_t>(size)));
            if (!format) return nullptr;
        } else if (Tag(bytes, static_cast<std::size_t>(at), "data")) {
            dataBytes = size < available ? size : available;
        }
        // A body of 5 bytes moves on by 6. A size past the end of the file ends the loop.
        at = bodyStart + size + (size & 1);  // chunks are padded to an even size
    }
    if (!format || !dataBytes || !Readable(*format)) return nullptr;

    // Integer division drops an incomplete last frame: 10 bytes in blocks of 4 give 2 frames.
    const std::uint64_t frames = *dataBytes / format->blockAlign;
    if (frames == 0 || frames > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return nullptr;
    return AudioClip::Create(std::move(name), static_cast<int>(frames), format->channels,
                             static_cast<int>(format->sampleRate), false);
}

}  // namespace Engine::Audio
