#include "engine/xr/terrain_anchor_state.h"

namespace Engine::XR {

const char* TerrainAnchorStateName(TerrainAnchorState state) {
    switch (state) {
        case TerrainAnchorState::None: return "None";
        case TerrainAnchorState::Success: return "Success";
        case TerrainAnchorState::TaskInProgress: return "TaskInProgress";
        case TerrainAnchorState::ErrorInternal: return "ErrorInternal";
        case TerrainAnchorState::ErrorNotAuthorized: return "ErrorNotAuthorized";
        case TerrainAnchorState::ErrorUnsupportedLocation: return "ErrorUnsupportedLocation";
    }
    return "Unknown";
}

}  // namespace Engine::XR
