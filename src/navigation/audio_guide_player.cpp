/*
 * Keeps one audio source loaded with the clip of the current point and tells listeners when its
 * state changes. Preparing a different point stops the source, swaps the clip and rewinds;
 * toggling prepares first and then switches between pause and play. The per-frame update compares
 * the playing state with the remembered one to notice a clip that ran out, and paces the progress
 * events. Where no clip can be loaded, a cached silent one takes its place and follows the same
 * path.
 */
#include "src/navigation/audio_guide_player.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_clip_loader.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/io/invariant_format.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::UI {
namespace {

using Engine::Audio::AudioClip;
using Engine::Audio::AudioSource;

constexpr int ShortestSilentSeconds = 3;
// The longest silent clip whose sample count still fits a clip's length.
constexpr int LongestSilentSeconds = std::numeric_limits<int>::max() / AudioGuidePlayer::SilentSampleRate;
constexpr float ProgressEventIntervalSeconds = 0.5f;
// A halted clip at or before this position counts as rewound already, so stopping it raises no
// event.
constexpr float RewoundPositionSeconds = 0.01f;

float UnscaledNow() { return static_cast<float>(Engine::Time::unscaledTime()); }

}  // namespace

bool AudioGuidePlayer::IsPlaying() const {
    auto* source = _audioSource.Get();
    return source && source->isPlaying();
}

float AudioGuidePlayer::CurrentTimeSeconds() const {
    auto* source = _audioSource.Get();
    return source ? source->time() : 0.0f;
}

float AudioGuidePlayer::DurationSeconds() const {
    auto* source = _audioSource.Get();
    return source && source->clip() ? source->clip()->length() : 0.0f;
}

float AudioGuidePlayer::Progress01() const {
    const float duration = DurationSeconds();
    if (duration <= 0.0f) return 0.0f;
    return std::clamp(CurrentTimeSeconds() / duration, 0.0f, 1.0f);
}

void AudioGuidePlayer::Awake() { EnsureAudioSource(); }

// May be called repeatedly: it returns while the source is alive and otherwise fetches or adds
// one.
void AudioGuidePlayer::EnsureAudioSource() {
    if (_audioSource) return;
    auto* source = gameObject()->GetOrAddComponent<AudioSource>();
    source->playOnAwake = false;
    source->loop = false;
    source->spatialBlend = 0.0f;
    _audioSource = source;
}

void AudioGuidePlayer::Prepare(const Data::RoutePointDefinition* point) {
    if (!point) {
        Stop();
        _currentPointId.clear();
        _currentClipAddress.clear();
        return;
    }

    const std::string& address = point->audio.clipAddress;
    auto* held = _audioSource.Get();
    // Returning here keeps the playback position, which lets Toggle resume a paused clip. The
    // address is compared as well as the id, so a point whose clip has changed is loaded again.
    if (point->id == _currentPointId && address == _currentClipAddress && held && held->clip()) return;

    EnsureAudioSource();
    // Stops while the old clip is still set; this may raise StateChanged once before the event at
    // the end.
    Stop();
    _currentPointId = point->id;
    _currentClipAddress = address;
    auto* source = _audioSource.Get();
    source->SetClip(LoadAudioClip(*point));
    source->SetTime(0.0f);
    StateChanged.Raise();
}

void AudioGuidePlayer::Toggle(const Data::RoutePointDefinition* point) {
    Prepare(point);
    auto* source = _audioSource.Get();
    if (!source || !source->clip()) return;

    if (source->isPlaying())
        source->Pause();
    else
        source->Play();

    // Restarts the half-second interval, so that the next progress event does not follow this one
    // at once.
    _lastProgressEventTime = UnscaledNow();
    // Remembered now, so that Update does not take a pause for the end of the clip.
    _wasPlaying = source->isPlaying();
    StateChanged.Raise();
}

void AudioGuidePlayer::Stop() {
    auto* source = _audioSource.Get();
    if (!source) return;

    // Must be read before the source is stopped and rewound. A clip paused at 4 seconds counts as
    // active, one resting at 0 does not.
    const bool wasActive = source->isPlaying() || (source->clip() && source->time() > RewoundPositionSeconds);
    source->Stop();
    if (source->clip()) source->SetTime(0.0f);
    // Cleared so that Update does not report the same stop again.
    _wasPlaying = false;
    if (wasActive) StateChanged.Raise();
}

void AudioGuidePlayer::Update() {
    auto* source = _audioSource.Get();
    if (!source || !source->clip()) return;

    const bool playing = source->isPlaying();
    if (playing) {
        const float now = UnscaledNow();
        if (now - _lastProgressEventTime >= ProgressEventIntervalSeconds) {
            _lastProgressEventTime = now;
            StateChanged.Raise();
        }
    }
    // The clip ended by itself since the last frame.
    if (_wasPlaying && !source->isPlaying()) StateChanged.Raise();
    _wasPlaying = source->isPlaying();
}

// Both a blank address and a failed load lead to the silent clip.
std::shared_ptr<AudioClip> AudioGuidePlayer::LoadAudioClip(const Data::RoutePointDefinition& point) {
    const std::string& address = point.audio.clipAddress;
    if (!Navigation::IsBlankText(address)) {
        if (auto clip = Engine::Audio::AudioClipLoader::Load(address)) return clip;
    }
    return GetSilentClip(
        std::max(static_cast<float>(ShortestSilentSeconds), point.audio.expectedDurationSeconds));
}

std::shared_ptr<AudioClip> AudioGuidePlayer::GetSilentClip(float durationSeconds) {
    // Rounded up to whole seconds; a duration that is not a finite number
    // gets the shortest clip, and one beyond what a clip can hold the longest.
    int key = ShortestSilentSeconds;
    if (std::isfinite(durationSeconds)) {
        // 12.2 seconds becomes 13, and 1 second is raised to 3.
        const double seconds = std::ceil(static_cast<double>(durationSeconds));
        key = static_cast<int>(std::clamp(seconds, static_cast<double>(ShortestSilentSeconds),
                                          static_cast<double>(LongestSilentSeconds)));
    }

    // Durations that round to the same second share one clip.
    if (auto it = _silentClips.find(key); it != _silentClips.end() && it->second) return it->second;

    // A key of 13 gives 104000 samples; the clamp above keeps the product within an int.
    const int samples = std::max(SilentSampleRate, key * SilentSampleRate);
    auto clip = AudioClip::Create(Engine::Invariant::Format("Pexor_SilentAudio_{0}s", {key}), samples, 1,
                                  SilentSampleRate, false);
    _silentClips[key] = clip;
    return clip;
}

}  // namespace Pexor::Features::UI
