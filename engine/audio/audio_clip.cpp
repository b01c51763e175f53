/*
 * Builds clip descriptions through Create, which turns away non-positive sizes before the private
 * constructor runs, so length never divides by zero.
 */
#include "engine/audio/audio_clip.h"

#include <utility>

namespace Engine::Audio {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream) {
    if (lengthSamples <= 0 || channels <= 0 || frequency <= 0) return nullptr;
    return std::shared_ptr<AudioClip>(
        new AudioClip(std::move(name), lengthSamples, channels, frequency, stream));
}

AudioClip::AudioClip(std::string clipName, int lengthSamples, int channels, int frequency, bool stream)
    : name(std::move(clipName)),
      _samples(lengthSamples),
      _channels(channels),
      _frequency(frequency),
      _stream(stream) {}

float AudioClip::length() const {
    // Divides in double because a float cannot hold every large sample count exactly; 66150 frames
    // at 44100 give 1.5 seconds.
    return static_cast<float>(static_cast<double>(_samples) / static_cast<double>(_frequency));
}

}  // namespace Engine::Audio
