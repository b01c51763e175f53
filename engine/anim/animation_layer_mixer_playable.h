#pragma once
#include <memory>

#include "engine/anim/avatar_mask.h"
#include "engine/anim/playable.h"
#include "engine/anim/playable_graph.h"
#include "engine/anim/playable_graph_state.h"

namespace Engine::Anim {

// Mixes its inputs in layers, from input 0 up: each layer blends, by its
// weight, over what the layers below give (override) or adds to it
// (additive), only on the transforms its mask lets through (all without a
// mask). A transform no layer moves keeps its current value.
class AnimationLayerMixerPlayable : public Playable {
public:
    AnimationLayerMixerPlayable() = default;

    // Invalid when the graph is; inputCount below 0 counts as 0.
    static AnimationLayerMixerPlayable Create(const PlayableGraph& graph, int inputCount);

    // Connects a playable of the same graph to input `inputIndex`; false (and
    // nothing connected) for another graph's or an invalid playable, an input
    // out of range, or a connection that would make a cycle.
    bool ConnectInput(int inputIndex, const Playable& source);
    // Out of range or invalid: nothing happens, or 0 / false / none.
    void SetInputWeight(int inputIndex, float weight);
    float GetInputWeight(int inputIndex) const;
    void SetLayerAdditive(int layerIndex, bool additive);
    bool IsLayerAdditive(int layerIndex) const;
    void SetLayerMaskFromAvatarMask(int layerIndex, std::shared_ptr<const AvatarMask> mask);
    std::shared_ptr<const AvatarMask> GetLayerMask(int layerIndex) const;

private:
    using Playable::Playable;
    PlayableGraphState::Input* InputAt(int index) const;
};

}  // namespace Engine::Anim
