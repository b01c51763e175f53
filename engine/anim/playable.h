#pragma once
#include <memory>

#include "engine/anim/playable_graph.h"

namespace Engine::Anim {

struct PlayableGraphState;

// A node of a playable graph, by handle. Invalid by default, and once its
// graph is destroyed.
class Playable {
public:
    Playable() = default;

    bool IsValid() const;
    int GetInputCount() const;
    // Local time in seconds (clips only; 0 otherwise or when invalid).
    double GetTime() const;
    void SetTime(double seconds);
    // A clip's time stops at its duration; infinite by default.
    double GetDuration() const;
    void SetDuration(double seconds);

    bool operator==(const Playable& other) const;

protected:
    Playable(std::weak_ptr<PlayableGraphState> state, int index) : _state(std::move(state)), _index(index) {}
    // The graph and the node's index, or null when invalid.
    std::shared_ptr<PlayableGraphState> Lock() const;

    std::weak_ptr<PlayableGraphState> _state;
    int _index = -1;

    friend class AnimationLayerMixerPlayable;
    friend class AnimationPlayableOutput;
};

}  // namespace Engine::Anim
