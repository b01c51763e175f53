#pragma once
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/avatar_mask.h"
#include "engine/anim/director_update_mode.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace Engine::Anim {

// The inside of a playable graph, shared by the graph's handles (which hold
// it weakly, so every handle reads as invalid once the graph is destroyed).
// Not for use outside engine/anim.
struct PlayableGraphState {
    struct Input {
        int node = -1;
        float weight = 0;
        bool additive = false;
        std::shared_ptr<const AvatarMask> mask;
    };
    struct Node {
        enum class Kind { Clip, LayerMixer };
        Kind kind = Kind::Clip;
        std::shared_ptr<const AnimationClip> clip;
        double time = 0;
        double duration = std::numeric_limits<double>::infinity();
        bool applyFootIK = true;
        std::vector<Input> inputs;
    };
    struct Output {
        std::string name;
        Ref<Animator> target;
        int source = -1;
    };
    // What the nodes give the transforms, by path.
    struct PoseEntry {
        std::optional<Vector3> position;
        std::optional<Quaternion> rotation;
        std::optional<Vector3> scale;
    };
    using Pose = std::map<std::string, PoseEntry>;

    std::string name;
    DirectorUpdateMode updateMode = DirectorUpdateMode::GameTime;
    bool playing = false;
    std::vector<Node> nodes;
    std::vector<Output> outputs;

    bool HasNode(int index) const { return index >= 0 && index < static_cast<int>(nodes.size()); }

    // Moves every clip's time on by dt seconds (not past its duration).
    void Advance(double dt);
    // Writes what each output's source gives to the transforms of its animator.
    void ApplyOutputs() const;

private:
    Pose EvaluateNode(int index, Transform& root, int depth) const;
};

}  // namespace Engine::Anim
