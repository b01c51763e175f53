/*
 * Turns a session state into its enumerator's name, as a static string the caller must not free.
 */
#include "engine/xr/ar_session_state.h"

namespace Engine::XR {

const char* ARSessionStateName(ARSessionState state) {
    switch (state) {
        case ARSessionState::None: return "None";
        case ARSessionState::Unsupported: return "Unsupported";
        case ARSessionState::Ready: return "Ready";
        case ARSessionState::Initializing: return "Initializing";
        case ARSessionState::Tracking: return "Tracking";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

}  // namespace Engine::XR
