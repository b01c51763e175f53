/*
 * Derives the playback position from the clock instead of updating it each frame. While playing,
 * the position is _position plus the unscaled time since _startedAt; otherwise it is _position
 * alone. The getters detect the end of a clip without changing state, while Play, Pause and
 * SetTime first call Settle to turn it into a real stop.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/time.h"

namespace Engine::Audio {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    _clip = std::move(clip);
    _state = State::Stopped;
    _position = 0.0;
}

void AudioSource::Play() {
    Settle();
    if (!_clip || !isActiveAndEnabled()) return;
    // Only a source still playing is rewound; a paused or stopped one goes on from _position.
    if (_state == State::Playing) _position = 0.0;
    _state = State::Playing;
    _startedAt = Time::unscaledTime();
}

void AudioSource::Pause() {
    Settle();
    if (_state != State::Playing) return;
    _position = PlayingPosition();
    _state = State::Paused;
}

void AudioSource::Stop() {
    _state = State::Stopped;
    _position = 0.0;
}

bool AudioSource::isPlaying() const { return _state == State::Playing && !ReachedEnd(); }

float AudioSource::time() const {
    if (!_clip) return 0.0f;
    if (_state != State::Playing) return static_cast<float>(_position);
    return ReachedEnd() ? 0.0f : static_cast<float>(PlayingPosition());
}

void AudioSource::SetTime(float seconds) {
    // Must come before the move, or seeking back in a clip that has ended would set it playing
    // again.
    Settle();
    if (!_clip) return;
    const double length = _clip->length();
    // NaN and infinite values go to 0, since clamp cannot order a NaN.
    _position = std::isfinite(seconds) ? std::clamp(static_cast<double>(seconds), 0.0, length) : 0.0;
    _startedAt = Time::unscaledTime();
}

void AudioSource::OnEnable() {
    if (playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

double AudioSource::PlayingPosition() const {
    const double length = _clip ? _clip->length() : 0.0;
    // Started at 1.5 in a 2-second clip, after 1 second this is 2.5: 0.5 when looping, otherwise
    // held at 2.
    const double position = _position + (Time::unscaledTime() - _startedAt);
    if (length <= 0.0) return 0.0;
    if (loop) return std::fmod(position, length);
    return std::min(position, length);
}

bool AudioSource::ReachedEnd() const {
    if (!_clip || loop) return false;
    return _position + (Time::unscaledTime() - _startedAt) >= _clip->length();
}

void AudioSource::Settle() {
    if (_state == State::Playing && ReachedEnd()) Stop();
}

}  // namespace Engine::Audio
