#pragma once
#include <string_view>

#include "src/catalog/geo_point.h"
#include "src/catalog/route_definition.h"
#include "src/catalog/route_point_definition.h"

namespace Pexor::Features::AR {

// The one point shown on a route with exclusive AR content: the nearest point
// inside its own visibility geofence, with a switch hysteresis so that the
// shown point does not flip between two points at similar distances.
class NearbyArPointSelector {
public:
    // The point to show, or null (also for no route or no user position). A
    // point is a candidate when its AR content is enabled with a positive
    // visibility radius, the user is inside that geofence and its distance is
    // a finite, non-negative, known value. The current point (currentPointId)
    // stays while it is a candidate and at most switchHysteresisMeters
    // farther than the nearest one (a NaN or negative hysteresis counts as 0).
    static Data::PointRef SelectExclusive(const Data::RouteRef& route, const Data::GeoPoint* userPoint,
                                          std::string_view currentPointId, float switchHysteresisMeters);

    NearbyArPointSelector() = delete;

private:
    struct Candidate {
        Data::PointRef point;
        float distanceMeters = 0.0f;
    };

    // The order of the rule: by distance (NaN first), then by point id
    // (ordinal). Negative, zero or positive.
    static int CompareCandidates(const Candidate& left, const Candidate& right);
};

}  // namespace Pexor::Features::AR
