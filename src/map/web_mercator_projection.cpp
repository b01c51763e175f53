/*
 * Converts degrees to Web-Mercator world pixels and back, both scaled by WorldSize, and screens
 * out points the map must not show.
 */
#include "src/map/web_mercator_projection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Pexor::Features::UI {

double WebMercatorProjection::WorldSize(int zoom, double tileSize) {
    return tileSize * std::ldexp(1.0, zoom);
}

WebMercatorProjection::WorldPixel WebMercatorProjection::GeoToWorldPixels(double latitude, double longitude,
                                                                          int zoom, double tileSize) {
    // Without the clamp, latitude 90 would make the sine 1 and the divisor inside the logarithm
    // zero.
    const double clamped = std::clamp(latitude, -MaxMercatorLatitude, MaxMercatorLatitude);
    const double s = std::sin(clamped * std::numbers::pi / 180.0);
    const double world = WorldSize(zoom, tileSize);
    WorldPixel pixel;
    pixel.x = world * (longitude + 180.0) / 360.0;
    // At latitude 0 the logarithm is 0, so y is half the world.
    pixel.y = world * (0.5 - std::log((1.0 + s) / (1.0 - s)) / (4.0 * std::numbers::pi));
    return pixel;
}

Data::GeoPoint WebMercatorProjection::WorldPixelsToGeo(double x, double y, int zoom, double tileSize) {
    const double world = WorldSize(zoom, tileSize);
    Data::GeoPoint point;
    // Inverse of the formula above: y at half the world gives sinh of 0 and latitude 0.
    point.latitude = std::atan(std::sinh(std::numbers::pi - 2.0 * std::numbers::pi * y / world)) * 180.0 /
                     std::numbers::pi;
    point.longitude = 360.0 * x / world - 180.0;
    point.altitude = 0.0;
    return point;
}

bool WebMercatorProjection::IsUsable(const Data::GeoPoint& point) {
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(point.latitude >= -90.0 && point.latitude <= 90.0)) return false;
    if (!(point.longitude >= -180.0 && point.longitude <= 180.0)) return false;
    return !(std::fabs(point.latitude) <= 1e-6 && std::fabs(point.longitude) <= 1e-6);
}

bool WebMercatorProjection::IsUsable(const std::optional<Data::GeoPoint>& point) {
    return point.has_value() && IsUsable(*point);
}

}  // namespace Pexor::Features::UI
