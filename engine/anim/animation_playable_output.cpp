/*
 * Registers a named output in a graph's shared state and sets which playable feeds it. The object
 * is a weak reference plus an index into the state's outputs, so it does not keep the graph alive,
 * and the index is used only after IsValid has passed; otherwise the getters give an empty name,
 * null or false.
 */
#include "engine/anim/animation_playable_output.h"

#include "engine/anim/playable_graph_state.h"

namespace Engine::Anim {

AnimationPlayableOutput AnimationPlayableOutput::Create(const PlayableGraph& graph, std::string name,
                                                        Animator* target) {
    auto state = graph.State();
    if (!state) return {};
    PlayableGraphState::Output output;
    output.name = std::move(name);
    output.target.Reset(target);
    state->outputs.push_back(std::move(output));
    return AnimationPlayableOutput(state, static_cast<int>(state->outputs.size()) - 1);
}

bool AnimationPlayableOutput::IsValid() const {
    auto state = _state.lock();
    return state && _index >= 0 && _index < static_cast<int>(state->outputs.size());
}

std::string AnimationPlayableOutput::GetName() const {
    return IsValid() ? _state.lock()->outputs[static_cast<std::size_t>(_index)].name : std::string();
}

Animator* AnimationPlayableOutput::GetTarget() const {
    return IsValid() ? _state.lock()->outputs[static_cast<std::size_t>(_index)].target.Get() : nullptr;
}

bool AnimationPlayableOutput::SetSourcePlayable(const Playable& source) {
    auto state = _state.lock();
    // Comparing the locked states keeps out playables of another graph, whose node index would
    // name a different node here.
    if (!IsValid() || source.Lock() != state) return false;
    state->outputs[static_cast<std::size_t>(_index)].source = source._index;
    return true;
}

bool AnimationPlayableOutput::HasSource() const {
    return IsValid() && _state.lock()->outputs[static_cast<std::size_t>(_index)].source >= 0;
}

}  // namespace Engine::Anim
