#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "src/catalog/route_point_definition.h"

namespace Pexor::Features::UI {

// Plays the audio of a route point: the packaged clip its audio record
// names, or else a generated silent clip as long as the point's expected
// audio, so that play, pause, stop and progress behave alike either way.
// Every change of what is loaded or playing raises StateChanged, and so does
// every half second of playing.
class AudioGuidePlayer : public Engine::Component {
public:
    static constexpr int SilentSampleRate = 8000;

    Engine::Event<> StateChanged;

    bool IsPlaying() const;
    float CurrentTimeSeconds() const;
    float DurationSeconds() const;
    // CurrentTimeSeconds / DurationSeconds within 0..1; 0 without a duration.
    float Progress01() const;

    // Loads the point's clip without playing it; a null point stops and
    // forgets the loaded one.
    void Prepare(const Data::RoutePointDefinition* point);
    // Prepares the point, then pauses when playing and plays otherwise.
    void Toggle(const Data::RoutePointDefinition* point);
    // Stops playback and rewinds.
    void Stop();

protected:
    void Awake() override;
    void Update() override;

private:
    void EnsureAudioSource();
    std::shared_ptr<Engine::Audio::AudioClip> LoadAudioClip(const Data::RoutePointDefinition& point);
    std::shared_ptr<Engine::Audio::AudioClip> GetSilentClip(float durationSeconds);

    std::map<int, std::shared_ptr<Engine::Audio::AudioClip>> _silentClips;
    Engine::Ref<Engine::Audio::AudioSource> _audioSource;
    std::string _currentPointId;
    std::string _currentClipAddress;
    float _lastProgressEventTime = -1.0f;
    bool _wasPlaying = false;
};

}  // namespace Pexor::Features::UI
