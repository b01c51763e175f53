#pragma once
#include <string>

#include "engine/core/ref.h"
#include "engine/xr/ar_anchor_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "src/ar/i_geospatial_anchor_provider.h"

namespace Pexor::Features::AR {

// Geospatial anchors through the AR anchor manager, while the earth is being
// tracked. The managers are fixed at construction; a destroyed one counts as
// missing.
class GeospatialAnchorProvider : public IGeospatialAnchorProvider {
public:
    GeospatialAnchorProvider(Engine::Ref<Engine::XR::ARAnchorManager> anchorManager,
                             Engine::Ref<Engine::XR::AREarthManager> earthManager);

    // Both managers exist, the earth state is enabled and the earth is tracked.
    bool IsReady() const override;

    // An anchor at the point's latitude, longitude and altitude with the
    // east-up-north identity rotation, its object named anchorName; null when
    // not ready or when the anchor manager gives none.
    Engine::Transform* CreateAnchor(const Data::GeoPoint& geoPoint, const std::string& anchorName) override;

private:
    Engine::Ref<Engine::XR::ARAnchorManager> _anchorManager;
    Engine::Ref<Engine::XR::AREarthManager> _earthManager;
};

}  // namespace Pexor::Features::AR
