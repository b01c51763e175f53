#pragma once
#include "engine/core/math.h"
#include "src/catalog/geo_point.h"

namespace Pexor::Features::Geo {

// Plane geodesy over short distances: metres east, up and north of an origin
// by an equirectangular approximation on a sphere. No ellipsoid and no wrap of
// longitudes across the antimeridian, so it is accurate only within a few
// kilometres of the origin.
class GeoProjection {
public:
    static constexpr double EarthRadiusMeters = 6378137.0;

    // x east, y up (altitude difference), z north, in metres.
    static Engine::Vector3 ToLocalPosition(const Data::GeoPoint& point, const Data::GeoPoint& origin);

    GeoProjection() = delete;
};

}  // namespace Pexor::Features::Geo
