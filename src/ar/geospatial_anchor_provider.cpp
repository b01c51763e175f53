/*
 * Turns geographic points into named anchor transforms, but only while both managers exist and the
 * earth is enabled and tracked.
 */
#include "src/ar/geospatial_anchor_provider.h"

#include <utility>

namespace Pexor::Features::AR {

GeospatialAnchorProvider::GeospatialAnchorProvider(Engine::Ref<Engine::XR::ARAnchorManager> anchorManager,
                                                   Engine::Ref<Engine::XR::AREarthManager> earthManager)
    : _anchorManager(std::move(anchorManager)), _earthManager(std::move(earthManager)) {}

bool GeospatialAnchorProvider::IsReady() const {
    const Engine::XR::AREarthManager* earth = _earthManager.Get();
    // The null test comes first, so the earth's states are read only from an existing manager.
    return _anchorManager && earth != nullptr && earth->EarthState() == Engine::XR::EarthState::Enabled &&
           earth->EarthTrackingState() == Engine::XR::TrackingState::Tracking;
}

Engine::Transform* GeospatialAnchorProvider::CreateAnchor(const Data::GeoPoint& geoPoint,
                                                          const std::string& anchorName) {
    // Readiness is checked at each call because tracking can be lost at any time; it also
    // guarantees the anchor manager used below.
    if (!IsReady()) return nullptr;
    Engine::XR::ARGeospatialAnchor* anchor = _anchorManager->AddAnchor(
        geoPoint.latitude, geoPoint.longitude, geoPoint.altitude, Engine::QuaternionIdentity);
    if (anchor == nullptr) return nullptr;
    anchor->gameObject()->name = anchorName;
    return anchor->transform();
}

}  // namespace Pexor::Features::AR
