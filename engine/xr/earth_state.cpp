/*
 * Maps each earth state to its enumerator's name, held in static storage.
 */
#include "engine/xr/earth_state.h"

namespace Engine::XR {

const char* EarthStateName(EarthState state) {
    switch (state) {
        case EarthState::Enabled: return "Enabled";
        case EarthState::ErrorInternal: return "ErrorInternal";
        case EarthState::ErrorGeospatialModeDisabled: return "ErrorGeospatialModeDisabled";
        case EarthState::ErrorNotAuthorized: return "ErrorNotAuthorized";
        case EarthState::ErrorResourceExhausted: return "ErrorResourceExhausted";
        case EarthState::ErrorUnsupportedConfiguration: return "ErrorUnsupportedConfiguration";
    }
    // With no default label above, compilers can warn when a new state lacks a case; unlisted
    // values end up here.
    return "Unknown";
}

}  // namespace Engine::XR
