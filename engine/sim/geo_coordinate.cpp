/*
 * Turns the difference between two places into metres east and north on a flat plane, and takes
 * both distance and bearing from that pair, so the two agree. It also blends two places linearly
 * and checks that a place is finite and in range.
 */
#include "engine/sim/geo_coordinate.h"

#include <cmath>
#include <numbers>

namespace Engine::Sim {
namespace {
constexpr double ToRadians = std::numbers::pi / 180.0;

void EastNorth(const GeoCoordinate& from, const GeoCoordinate& to, double& east, double& north) {
    // A degree of longitude shrinks with the cosine of the latitude: at a mean latitude of 60 it
    // counts half, about 55.7 km against 111.3 km for a degree of latitude.
    const double meanLatitude = (from.latitude + to.latitude) * 0.5 * ToRadians;
    east = (to.longitude - from.longitude) * ToRadians * std::cos(meanLatitude) * GeoCoordinate::EarthRadiusMeters;
    north = (to.latitude - from.latitude) * ToRadians * GeoCoordinate::EarthRadiusMeters;
}
}  // namespace

double GeoCoordinate::HorizontalDistanceMeters(const GeoCoordinate& from, const GeoCoordinate& to) {
    double east = 0;
    double north = 0;
    EastNorth(from, to, east, north);
    return std::sqrt(east * east + north * north);
}

double GeoCoordinate::BearingDegrees(const GeoCoordinate& from, const GeoCoordinate& to) {
    double east = 0;
    double north = 0;
    EastNorth(from, to, east, north);
    if (east == 0.0 && north == 0.0) return 0.0;
    double bearing = std::atan2(east, north) / ToRadians;
    // atan2(east, north) runs clockwise from north but returns -180..180, so due west comes out as
    // -90 and becomes 270.
    if (bearing < 0.0) bearing += 360.0;
    return bearing;
}

// t is not clamped, so a value outside 0..1 extrapolates beyond the two places.
GeoCoordinate GeoCoordinate::Lerp(const GeoCoordinate& from, const GeoCoordinate& to, double t) {
    return GeoCoordinate{from.latitude + (to.latitude - from.latitude) * t,
                         from.longitude + (to.longitude - from.longitude) * t,
                         from.altitude + (to.altitude - from.altitude) * t};
}

bool GeoCoordinate::IsValid(const GeoCoordinate& place) {
    return std::isfinite(place.latitude) && std::isfinite(place.longitude) && std::isfinite(place.altitude) &&
           std::abs(place.latitude) <= 90.0 && std::abs(place.longitude) <= 180.0;
}

}  // namespace Engine::Sim
