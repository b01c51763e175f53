#pragma once
#include <memory>

#include "engine/core/ref.h"
#include "engine/xr/ar_geospatial_anchor.h"
#include "engine/xr/promise_state.h"
#include "engine/xr/terrain_anchor_state.h"

namespace Engine::XR {

// A pending request for an anchor on the terrain. Copies share the request.
// It stays pending until the anchor manager answers it, ends done with a
// terrain anchor state (and the anchor on success), or ends cancelled when
// cancelled while pending. A default-made promise is not a request at all.
class TerrainAnchorPromise {
public:
    struct Shared {
        PromiseState state = PromiseState::Pending;
        TerrainAnchorState terrainAnchorState = TerrainAnchorState::TaskInProgress;
        Ref<ARGeospatialAnchor> anchor;
    };

    TerrainAnchorPromise() = default;
    explicit TerrainAnchorPromise(std::shared_ptr<Shared> shared) : _shared(std::move(shared)) {}

    bool IsValid() const { return static_cast<bool>(_shared); }
    PromiseState State() const { return _shared ? _shared->state : PromiseState::Cancelled; }
    TerrainAnchorState TerrainState() const {
        return _shared ? _shared->terrainAnchorState : TerrainAnchorState::None;
    }
    // The anchor of a successful request; none otherwise or once destroyed.
    ARGeospatialAnchor* Anchor() const { return _shared ? _shared->anchor.Get() : nullptr; }
    // Cancels a pending request; no effect once it is done.
    void Cancel() {
        if (_shared && _shared->state == PromiseState::Pending) _shared->state = PromiseState::Cancelled;
    }

private:
    std::shared_ptr<Shared> _shared;
};

}  // namespace Engine::XR
