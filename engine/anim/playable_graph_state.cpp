/*
 * Computes the poses of a playable graph and writes them to the animated transforms. Advance moves
 * the clip times; ApplyOutputs then evaluates each output's source node and applies the result
 * below its animator. EvaluateNode is recursive: a clip samples its channels, and a mixer blends
 * the poses of its inputs in order. Poses are keyed by path, which Resolve turns into a transform
 * both for blending and for writing.
 */
#include "engine/anim/playable_graph_state.h"

#include <algorithm>
#include <string_view>

#include "engine/core/game_object.h"

namespace Engine::Anim {
namespace {

// Deeper than any graph this engine builds; guards against connection cycles.
constexpr int kMaxDepth = 32;

// The vector keeps w last, while the quaternion's constructor takes it first.
Quaternion ToQuat(const Vector4& v) { return Quaternion(v.w, v.x, v.y, v.z); }

// The transform at a "/"-joined path of child names below root.
Transform* Resolve(Transform& root, std::string_view path) {
    // An empty path gives the root itself. "Hips/Spine" looks up Hips, then Spine below it; a
    // missing child ends the walk with null.
    GameObject* current = root.gameObject();
    while (current && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string part(path.substr(0, slash));
        current = current->FindChild(part);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return current ? current->transform() : nullptr;
}

}  // namespace

void PlayableGraphState::Advance(double dt) {
    for (Node& node : nodes) {
        if (node.kind != Node::Kind::Clip) continue;
        // The time stops rather than wraps: 0.9 plus 0.2 with a duration of 1.0 gives 1.0.
        node.time = std::min(node.time + dt, node.duration);
    }
}

PlayableGraphState::Pose PlayableGraphState::EvaluateNode(int index, Transform& root, int depth) const {
    Pose pose;
    // Beyond the depth limit a branch gives an empty pose, which ends the recursion when inputs
    // form a cycle.
    if (!HasNode(index) || depth > kMaxDepth) return pose;
    const Node& node = nodes[static_cast<std::size_t>(index)];
    if (node.kind == Node::Kind::Clip) {
        if (!node.clip) return pose;
        const float time = static_cast<float>(node.time);
        for (const AnimationChannel& channel : node.clip->channels) {
            const Vector4 v = channel.Sample(time);
            // Channels with the same path share one entry. Properties without a channel stay
            // unset, so later steps leave them alone.
            PoseEntry& entry = pose[channel.path];
            switch (channel.property) {
                case AnimationChannel::Property::Position: entry.position = Vector3(v); break;
                case AnimationChannel::Property::Rotation: entry.rotation = ToQuat(v); break;
                case AnimationChannel::Property::Scale: entry.scale = Vector3(v); break;
            }
        }
        return pose;
    }

    // Layers from the first up: each blends over what the layers below (or,
    // for a transform nothing below moved, its current value) give, by its
    // weight, only on the transforms its mask lets through.
    for (const Input& input : node.inputs) {
        // Written as a negated comparison so that a NaN weight is skipped too.
        if (input.node < 0 || !(input.weight > 0)) continue;
        const float w = std::min(input.weight, 1.0f);
        for (auto& [path, layer] : EvaluateNode(input.node, root, depth + 1)) {
            if (input.mask && !input.mask->IsPathActive(path)) continue;
            Transform* target = Resolve(root, path);
            if (!target) continue;
            PoseEntry& out = pose[path];
            if (layer.position) {
                // With base 2, layer 4 and weight 0.25, an additive layer gives 2 + 4 * 0.25 = 3
                // and a normal one 2 + (4 - 2) * 0.25 = 2.5.
                const Vector3 base = out.position.value_or(target->localPosition);
                out.position = input.additive ? base + *layer.position * w : base + (*layer.position - base) * w;
            }
            if (layer.rotation) {
                // An additive rotation is first scaled by the weight, through slerp from identity,
                // and then applied on top of the base.
                const Quaternion base = out.rotation.value_or(target->localRotation);
                out.rotation = input.additive ? base * glm::slerp(QuaternionIdentity, *layer.rotation, w)
                                              : glm::slerp(base, *layer.rotation, w);
            }
            if (layer.scale) {
                // Additive scale multiplies, so a layer scale of 1 changes nothing. Base 2, layer
                // 1.5 and weight 0.5 give 2 * 1.25 = 2.5.
                const Vector3 base = out.scale.value_or(target->localScale);
                out.scale = input.additive ? base * (Vector3(1) + (*layer.scale - Vector3(1)) * w)
                                           : base + (*layer.scale - base) * w;
            }
        }
    }
    return pose;
}

void PlayableGraphState::ApplyOutputs() const {
    // Outputs are applied in order, so where two write the same transform property the later one
    // wins.
    for (const Output& output : outputs) {
        Animator* animator = output.target.Get();
        if (!animator || !animator->isActiveAndEnabled() || !HasNode(output.source)) continue;
        Transform& root = *animator->transform();
        for (const auto& [path, entry] : EvaluateNode(output.source, root, 0)) {
            // The empty path is the animator's own object, which moves only with root motion on.
            if (path.empty() && !animator->applyRootMotion) continue;
            Transform* target = Resolve(root, path);
            if (!target) continue;
            if (entry.position) target->localPosition = *entry.position;
            if (entry.rotation) target->localRotation = glm::normalize(*entry.rotation);
            if (entry.scale) target->localScale = *entry.scale;
        }
    }
}

}  // namespace Engine::Anim
