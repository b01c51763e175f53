#pragma once

namespace Engine::XR {

// How well a trackable (the earth, an anchor) is currently tracked.
enum class TrackingState {
    None,
    Limited,
    Tracking,
};

const char* TrackingStateName(TrackingState state);

}  // namespace Engine::XR
