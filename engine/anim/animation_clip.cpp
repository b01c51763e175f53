/*
 * Derives a clip's length from its channels' latest key time, never below 0.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>

namespace Engine::Anim {

float AnimationClip::length() const {
    float length = 0;
    for (const auto& channel : channels) length = std::max(length, channel.Duration());
    return length;
}

}  // namespace Engine::Anim
