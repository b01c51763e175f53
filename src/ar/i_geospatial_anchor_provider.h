#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "src/catalog/geo_point.h"

namespace Pexor::Features::AR {

// A source of anchors: scene objects whose pose ties content to a place on
// the earth.
class IGeospatialAnchorProvider {
public:
    virtual ~IGeospatialAnchorProvider() = default;

    // Anchors can be created now.
    virtual bool IsReady() const = 0;

    // The transform of a new anchor object named anchorName at geoPoint, or
    // null when none could be made.
    virtual Engine::Transform* CreateAnchor(const Data::GeoPoint& geoPoint, const std::string& anchorName) = 0;
};

}  // namespace Pexor::Features::AR
