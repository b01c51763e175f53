#pragma once

namespace Engine::XR {

// Whether the geospatial service can be used at all in this session.
enum class EarthState {
    Enabled,
    ErrorInternal,
    ErrorGeospatialModeDisabled,
    ErrorNotAuthorized,
    ErrorResourceExhausted,
    ErrorUnsupportedConfiguration,
};

const char* EarthStateName(EarthState state);

}  // namespace Engine::XR
