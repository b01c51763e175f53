/*
 * Adds clip nodes to a graph's shared state and reads or changes them through small handles. A
 * handle holds an index into the state's node list, and each accessor first locks the state, doing
 * nothing or returning an empty value when that fails.
 */
#include "engine/anim/animation_clip_playable.h"

#include "engine/anim/playable_graph_state.h"

namespace Engine::Anim {

AnimationClipPlayable AnimationClipPlayable::Create(const PlayableGraph& graph,
                                                    std::shared_ptr<const AnimationClip> clip) {
    auto state = graph.State();
    if (!state) return {};
    PlayableGraphState::Node node;
    node.kind = PlayableGraphState::Node::Kind::Clip;
    node.clip = std::move(clip);
    state->nodes.push_back(std::move(node));
    // The index is taken after the push, so it names the node just added.
    return AnimationClipPlayable(state, static_cast<int>(state->nodes.size()) - 1);
}

std::shared_ptr<const AnimationClip> AnimationClipPlayable::GetAnimationClip() const {
    auto state = Lock();
    return state ? state->nodes[static_cast<std::size_t>(_index)].clip : nullptr;
}

void AnimationClipPlayable::SetApplyFootIK(bool apply) {
    if (auto state = Lock()) state->nodes[static_cast<std::size_t>(_index)].applyFootIK = apply;
}

bool AnimationClipPlayable::GetApplyFootIK() const {
    auto state = Lock();
    // A handle without a state reads as false.
    return state && state->nodes[static_cast<std::size_t>(_index)].applyFootIK;
}

}  // namespace Engine::Anim
