#pragma once
#include <memory>
#include <string>

#include "engine/anim/director_update_mode.h"

namespace Engine::Anim {

struct PlayableGraphState;

// A graph of animation playables (clips, layer mixers) with outputs that
// drive animators. A handle: copies name the same graph, and every handle
// reads as invalid once the graph is destroyed. The engine advances every
// playing graph once a frame, before the components' Update, on the clock of
// its update mode, and writes its outputs' poses; Runtime::Reset destroys
// every graph. Main thread only.
class PlayableGraph {
public:
    PlayableGraph() = default;  // invalid

    static PlayableGraph Create(std::string name);

    bool IsValid() const { return !_state.expired(); }
    std::string GetName() const;  // "" when invalid
    void SetTimeUpdateMode(DirectorUpdateMode mode);
    DirectorUpdateMode GetTimeUpdateMode() const;
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Advances every clip by max(0, deltaTime) seconds and writes the outputs'
    // poses at once, whether or not the graph plays.
    void Evaluate(float deltaTime = 0);
    int GetPlayableCount() const;
    int GetOutputCount() const;
    // Frees the graph; its handles become invalid. Nothing for an invalid graph.
    void Destroy();

    // The number of graphs that exist.
    static int LiveGraphCount();

    // For the playables and outputs of this module.
    std::shared_ptr<PlayableGraphState> State() const { return _state.lock(); }
    bool operator==(const PlayableGraph& other) const { return State() == other.State(); }

private:
    explicit PlayableGraph(std::weak_ptr<PlayableGraphState> state) : _state(std::move(state)) {}
    std::weak_ptr<PlayableGraphState> _state;
};

}  // namespace Engine::Anim
