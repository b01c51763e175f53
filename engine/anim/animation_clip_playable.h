#pragma once
#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/playable.h"
#include "engine/anim/playable_graph.h"

namespace Engine::Anim {

// A playable that plays one clip: its time runs with the graph, and it gives
// the clip's pose at that time (the last key's after the end).
class AnimationClipPlayable : public Playable {
public:
    AnimationClipPlayable() = default;

    // Invalid when the graph is.
    static AnimationClipPlayable Create(const PlayableGraph& graph, std::shared_ptr<const AnimationClip> clip);

    std::shared_ptr<const AnimationClip> GetAnimationClip() const;
    // Foot IK needs a humanoid rig, which this engine does not animate; the
    // flag is kept for what a rig-aware backend would do with it.
    void SetApplyFootIK(bool apply);
    bool GetApplyFootIK() const;

private:
    using Playable::Playable;
};

}  // namespace Engine::Anim
