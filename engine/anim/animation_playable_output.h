#pragma once
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/playable.h"
#include "engine/anim/playable_graph.h"

namespace Engine::Anim {

// Where a graph's animation goes: the pose of its source playable is written
// to the transforms of its animator's object, every time the graph is
// evaluated, while the animator is active and enabled.
class AnimationPlayableOutput {
public:
    AnimationPlayableOutput() = default;

    // Invalid when the graph is.
    static AnimationPlayableOutput Create(const PlayableGraph& graph, std::string name, Animator* target);

    bool IsValid() const;
    std::string GetName() const;
    Animator* GetTarget() const;
    // A playable of the same graph; false (nothing changes) otherwise.
    bool SetSourcePlayable(const Playable& source);
    bool HasSource() const;

private:
    AnimationPlayableOutput(std::weak_ptr<PlayableGraphState> state, int index)
        : _state(std::move(state)), _index(index) {}
    std::weak_ptr<PlayableGraphState> _state;
    int _index = -1;
};

}  // namespace Engine::Anim
