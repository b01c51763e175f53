#pragma once

#include <string_view>
#include <vector>

#include "src/catalog/geo_point.h"
#include "src/catalog/route_definition.h"
#include "src/catalog/route_point_definition.h"
#include "src/catalog/visited_point_state.h"

namespace Pexor::Features::Navigation {

// Which point of a route comes next and when a point counts as reached.
// A null pointer or route stands for "none" and is answered as such. Points
// handed out share ownership of the route's catalogue.
class NavigationTargetSelector {
public:
    // The unvisited point with the smallest order, the earlier list entry on
    // equal orders; null for no route, no points or every point visited.
    static Data::PointRef GetNextUnvisitedPoint(const Data::RouteRef& route,
                                                const VisitedPointState* visitedState);

    // The unvisited points in list order; empty for no route.
    static std::vector<Data::PointRef> GetRemainingPoints(const Data::RouteRef& route,
                                                          const VisitedPointState* visitedState);

    // True when either list of the state names the point (ordinal); false for
    // no state or a blank id.
    static bool IsVisited(const VisitedPointState* visitedState, std::string_view pointId);

    // The arrival rule: the accuracy is at most max(5, the point's
    // minGpsAccuracyMeters) and the user is within the point's radius of its
    // footprint (0 inside), or of its position when the footprint gives no
    // distance. A point that needs a geospatial or terrain anchor and has no
    // usable footprint is never reached. An accuracy that is not a number
    // fails.
    static bool CanActivatePoint(const Data::RoutePointDefinition* point, const Data::GeoPoint* userPoint,
                                 double horizontalAccuracyMeters);

    // The first point with this id (ordinal); null for no route or a blank id.
    static Data::PointRef FindPoint(const Data::RouteRef& route, std::string_view pointId);

    NavigationTargetSelector() = delete;
};

}  // namespace Pexor::Features::Navigation
