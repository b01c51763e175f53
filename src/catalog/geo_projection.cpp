#include "src/catalog/geo_projection.h"

#include <cmath>
#include <numbers>

namespace Pexor::Features::Geo {

namespace {
// Degrees to radians with pi / 180 rounded to single precision. Every local
// position and distance of the system uses this one factor, so arrival radii,
// footprints and anchors agree with one another to the last bit.
constexpr double DegreeFactor = static_cast<double>(static_cast<float>(std::numbers::pi / 180.0));
}  // namespace

Engine::Vector3 GeoProjection::ToLocalPosition(const Data::GeoPoint& point, const Data::GeoPoint& origin) {
    const double east = std::cos(origin.latitude * DegreeFactor) *
                        ((point.longitude - origin.longitude) * DegreeFactor) * EarthRadiusMeters;
    const double up = point.altitude - origin.altitude;
    const double north = ((point.latitude - origin.latitude) * DegreeFactor) * EarthRadiusMeters;
    return {static_cast<float>(east), static_cast<float>(up), static_cast<float>(north)};
}

}  // namespace Pexor::Features::Geo
