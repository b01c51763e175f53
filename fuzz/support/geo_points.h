#pragma once
// Equality of point lists, value for value (a path decoded twice, a path
// against the one it should be).

#include <algorithm>
#include <span>

#include "src/catalog/geo_point.h"

namespace Pexor::Fuzz {

inline bool SameGeoPoints(std::span<const Data::GeoPoint> a, std::span<const Data::GeoPoint> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Data::GeoPoint& p, const Data::GeoPoint& q) {
        return p.latitude == q.latitude && p.longitude == q.longitude && p.altitude == q.altitude;
    });
}

}  // namespace Pexor::Fuzz
