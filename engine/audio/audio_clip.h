#pragma once
#include <memory>
#include <string>

namespace Engine::Audio {

// A sound the engine can play: its name, format and length. Shared between
// its users (a cache and the sources playing it) through std::shared_ptr.
//
// This platform's audio backend is silent, so a clip carries no sample data:
// a created clip is silence, and a clip loaded from a packaged resource keeps
// the resource's format and length only.
class AudioClip {
public:
    // A clip of `lengthSamples` sample frames (per channel) at `frequency`
    // frames a second. Null when the length, the channel count or the
    // frequency is not positive. `stream` marks a clip that would be decoded
    // while it plays instead of being held in memory.
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency,
                                             bool stream);

    std::string name;

    int samples() const { return _samples; }  // sample frames per channel
    int channels() const { return _channels; }
    int frequency() const { return _frequency; }
    bool stream() const { return _stream; }
    // Seconds: samples / frequency.
    float length() const;

private:
    AudioClip(std::string clipName, int lengthSamples, int channels, int frequency, bool stream);

    int _samples = 0;
    int _channels = 0;
    int _frequency = 0;
    bool _stream = false;
};

}  // namespace Engine::Audio
