#pragma once
#include <string>
#include <vector>

#include "engine/anim/animation_channel.h"

namespace Engine::Anim {

// A named animation of a model: channels that move its transforms over time.
// Shared, read-only, between the players that use it.
class AnimationClip {
public:
    std::string name;
    std::vector<AnimationChannel> channels;

    // Seconds from 0 to the last key of any channel; 0 for a clip without
    // keys or with keys at time 0 only.
    float length() const;
};

}  // namespace Engine::Anim
