#include "engine/xr/tracking_state.h"

namespace Engine::XR {

const char* TrackingStateName(TrackingState state) {
    switch (state) {
        case TrackingState::None: return "None";
        case TrackingState::Limited: return "Limited";
        case TrackingState::Tracking: return "Tracking";
    }
    return "Unknown";
}

}  // namespace Engine::XR
