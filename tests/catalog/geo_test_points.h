#pragma once
// Small helpers for the geometry tests: places near the Kazan Kremlin and
// points laid out in metres east and north of them.
#include <GeographicLib/Geodesic.hpp>
#include <cmath>
#include <numbers>

#include "src/catalog/geo_point.h"

namespace GeoTest {

using Pexor::Data::GeoPoint;

inline const GeoPoint Kremlin{55.7988, 49.1056, 0.0};

// The inverse of the local projection (same sphere, same single-precision
// degree factor), so a point placed here projects back to (east, north) up to
// float rounding.
inline GeoPoint OffsetMeters(const GeoPoint& origin, double east, double north, double up = 0.0) {
    const double k = static_cast<double>(static_cast<float>(std::numbers::pi / 180.0));
    const double r = 6378137.0;
    return {origin.latitude + north / (k * r),
            origin.longitude + east / (k * r * std::cos(origin.latitude * k)), origin.altitude + up};
}

// A point at a true WGS84 distance and azimuth (degrees clockwise from north).
inline GeoPoint GeodesicDestination(const GeoPoint& origin, double azimuthDegrees, double meters) {
    GeoPoint out = origin;
    GeographicLib::Geodesic::WGS84().Direct(origin.latitude, origin.longitude, azimuthDegrees, meters,
                                            out.latitude, out.longitude);
    return out;
}

inline double GeodesicMeters(const GeoPoint& a, const GeoPoint& b) {
    double meters = 0.0;
    GeographicLib::Geodesic::WGS84().Inverse(a.latitude, a.longitude, b.latitude, b.longitude, meters);
    return meters;
}

// Within a few kilometres the sphere of the equatorial radius and the
// equirectangular plane differ from the ellipsoid by at most about 0.25 % at
// this latitude; float rounding adds a centimetre at most.
inline double OracleTolerance(double meters) { return 0.003 * meters + 0.01; }

}  // namespace GeoTest
