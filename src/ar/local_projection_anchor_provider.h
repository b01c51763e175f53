#pragma once
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "src/ar/i_geospatial_anchor_provider.h"

namespace Pexor::Features::AR {

// Anchors placed without earth tracking: children of a root object, at their
// offset (metres east, up and north) from an origin. The origin maps to the
// root's own origin, or, when originPosition is given, to that place in the
// world (where the visitor who stands at the origin is seen). The root's
// axes are taken as east, up and north.
class LocalProjectionAnchorProvider : public IGeospatialAnchorProvider {
public:
    LocalProjectionAnchorProvider(Engine::Ref<Engine::Transform> root, const Data::GeoPoint& origin,
                                  std::optional<Engine::Vector3> originPosition = std::nullopt);

    // True while the root exists.
    bool IsReady() const override;

    // Always a new object named anchorName, under the root (at the top of the
    // scene when there is none), at the point's local projection from the origin.
    Engine::Transform* CreateAnchor(const Data::GeoPoint& geoPoint, const std::string& anchorName) override;

private:
    Engine::Ref<Engine::Transform> _root;
    Data::GeoPoint _origin;
    std::optional<Engine::Vector3> _originPosition;
};

}  // namespace Pexor::Features::AR
