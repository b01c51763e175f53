#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"

namespace Engine::Audio {

// Audio clips packaged with the app: a resource (Engine::Resources) holding a
// RIFF/WAVE file, PCM with 8, 16, 24 or 32 bits a sample or IEEE float with
// 32 or 64, also in the extensible form.
class AudioClipLoader {
public:
    // The clip of the resource at `address`, named after the address's last
    // component; null when there is no such resource or it is not a WAVE file
    // this loader reads.
    static std::shared_ptr<AudioClip> Load(std::string_view address);

    // The clip that the bytes of a WAVE file describe, or null when they are
    // not one: no RIFF/WAVE header, no "fmt " or "data" chunk, an unknown
    // sample format, a block size that does not fit the format, or no whole
    // sample frame. A "data" chunk cut short by the end of the file counts
    // with the frames that are there.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes);
};

}  // namespace Engine::Audio
