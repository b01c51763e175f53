#pragma once
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace Engine::Audio {

// Plays one clip on its scene object. This platform's backend is silent: a
// playing source only keeps its playback position, which advances with the
// engine's unscaled clock (Time::unscaledTime), so the time scale never
// slows a sound down. A clip that is not looping stops by itself at its end
// and rewinds to 0.
//
// States: stopped (at the position last set, 0 after Stop and at the end of
// the clip), playing, paused. Disabling the source, or deactivating its
// object, stops it; a source that is not active and enabled does not start.
class AudioSource : public Component {
public:
    bool playOnAwake = true;    // plays its clip each time it becomes enabled
    bool loop = false;          // starts over at the end instead of stopping
    float spatialBlend = 0.0f;  // 0 plain two-dimensional sound .. 1 fully positional

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    // Stops what was playing and holds the new clip (or none) at position 0.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Starts the clip: a paused source resumes where it was, a stopped one
    // starts at its position, a playing one starts over from 0. Nothing
    // without a clip.
    void Play();
    // Holds a playing source at its position; nothing otherwise.
    void Pause();
    // Stops and rewinds to 0.
    void Stop();

    bool isPlaying() const;
    // Playback position in seconds, 0 .. the clip's length; 0 without a clip.
    float time() const;
    // Moves the playback position (clamped to the clip); a playing source
    // goes on from there. Nothing without a clip.
    void SetTime(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };

    // The position the clock gives a playing source; past the end of a
    // clip that does not loop, the clip's length.
    double PlayingPosition() const;
    bool ReachedEnd() const;
    // Turns a playing source whose clip has ended into a stopped one.
    void Settle();

    std::shared_ptr<AudioClip> _clip;
    State _state = State::Stopped;
    double _position = 0.0;   // while stopped or paused; the start position while playing
    double _startedAt = 0.0;  // unscaled time at which playing began from _position
};

}  // namespace Engine::Audio
