/*
 * Adds a layer mixer node to a graph's shared state and edits that node's inputs through a handle
 * that names it by index. Connecting, weights, additive flags and masks all go through InputAt,
 * which locks the state and checks the input range, so a bad index or a dead graph gives a null
 * pointer that the callers test. No blending happens here: the calls only record settings in the
 * node.
 */
#include "engine/anim/animation_layer_mixer_playable.h"

#include <algorithm>

#include "engine/anim/playable_graph_state.h"

namespace Engine::Anim {
namespace {

// Whether `from` reaches `to` through inputs.
bool Reaches(const PlayableGraphState& state, int from, int to, int depth = 0) {
    if (from == to) return true;
    if (!state.HasNode(from) || depth > 64) return false;
    for (const auto& input : state.nodes[static_cast<std::size_t>(from)].inputs)
        if (input.node >= 0 && Reaches(state, input.node, to, depth + 1)) return true;
    return false;
}

}  // namespace

AnimationLayerMixerPlayable AnimationLayerMixerPlayable::Create(const PlayableGraph& graph, int inputCount) {
    auto state = graph.State();
    if (!state) return {};
    PlayableGraphState::Node node;
    node.kind = PlayableGraphState::Node::Kind::LayerMixer;
    node.inputs.resize(static_cast<std::size_t>(std::max(0, inputCount)));
    state->nodes.push_back(std::move(node));
    // The new node is the last one, so its index is the size minus one: in a graph that held three
    // nodes the mixer becomes node 3.
    return AnimationLayerMixerPlayable(state, static_cast<int>(state->nodes.size()) - 1);
}

PlayableGraphState::Input* AnimationLayerMixerPlayable::InputAt(int index) const {
    auto state = Lock();
    if (!state) return nullptr;
    auto& inputs = state->nodes[static_cast<std::size_t>(_index)].inputs;
    if (index < 0 || index >= static_cast<int>(inputs.size())) return nullptr;
    // This points into the node's own vector, so it is for immediate use; resizing the inputs can
    // leave it dangling.
    return &inputs[static_cast<std::size_t>(index)];
}

bool AnimationLayerMixerPlayable::ConnectInput(int inputIndex, const Playable& source) {
    auto state = Lock();
    auto sourceState = source.Lock();
    if (!state || sourceState != state) return false;
    PlayableGraphState::Input* input = InputAt(inputIndex);
    // The walk starts at the source and follows its inputs; meeting this mixer there means the new
    // link would close a loop. Connecting a mixer to itself is caught at the first step.
    if (!input || Reaches(*state, source._index, _index)) return false;
    input->node = source._index;
    return true;
}

void AnimationLayerMixerPlayable::SetInputWeight(int inputIndex, float weight) {
    if (auto* input = InputAt(inputIndex)) input->weight = weight;
}

float AnimationLayerMixerPlayable::GetInputWeight(int inputIndex) const {
    const auto* input = InputAt(inputIndex);
    return input ? input->weight : 0.0f;
}

void AnimationLayerMixerPlayable::SetLayerAdditive(int layerIndex, bool additive) {
    if (auto* input = InputAt(layerIndex)) input->additive = additive;
}

bool AnimationLayerMixerPlayable::IsLayerAdditive(int layerIndex) const {
    const auto* input = InputAt(layerIndex);
    return input && input->additive;
}

void AnimationLayerMixerPlayable::SetLayerMaskFromAvatarMask(int layerIndex, std::shared_ptr<const AvatarMask> mask) {
    if (auto* input = InputAt(layerIndex)) input->mask = std::move(mask);
}

std::shared_ptr<const AvatarMask> AnimationLayerMixerPlayable::GetLayerMask(int layerIndex) const {
    const auto* input = InputAt(layerIndex);
    return input ? input->mask : nullptr;
}

}  // namespace Engine::Anim
