#pragma once

namespace Engine::XR {

// Outcome of resolving an anchor on the terrain.
enum class TerrainAnchorState {
    None,
    Success,
    TaskInProgress,
    ErrorInternal,
    ErrorNotAuthorized,
    ErrorUnsupportedLocation,
};

const char* TerrainAnchorStateName(TerrainAnchorState state);

}  // namespace Engine::XR
