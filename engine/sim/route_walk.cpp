/*
 * Plans a timed walk by checking all input first, then moving one running clock through the route
 * and recording a track point at each position. Each leg is reduced to a list of distinct points
 * from stop to stop; its inner points are timed by distance and speed, and the closing stop adds
 * its own arrival, pause and departure. The walk is emptied at the start, and once the checks pass
 * nothing can be refused, so a refused plan stays empty.
 */
#include "engine/sim/route_walk.h"

#include <cmath>

#include <fmt/format.h>

namespace Engine::Sim {
namespace {
// Points of a leg no farther apart than this count as one, which avoids steps of almost no length.
constexpr double SamePlaceMeters = 0.01;
}  // namespace

bool RouteWalk::TryPlan(const RouteGeometry& geometry, double speedMetersPerSecond, double pauseSeconds,
                        RouteWalk& walk, std::string& error) {
    walk = RouteWalk{};
    if (!(std::isfinite(speedMetersPerSecond) && speedMetersPerSecond > 0.0)) {
        error = "the walking speed must be a positive number of metres per second";
        return false;
    }
    if (!(std::isfinite(pauseSeconds) && pauseSeconds >= 0.0)) {
        error = "the pause at each stop must be zero or more seconds";
        return false;
    }
    if (geometry.stops.empty()) {
        error = "the route has no stops";
        return false;
    }
    // The subtraction is unsigned and would wrap round with no stops, so the empty check above
    // must come first.
    if (geometry.legs.size() > geometry.stops.size() - 1) {
        error = fmt::format("the route has {} legs for {} stops", geometry.legs.size(), geometry.stops.size());
        return false;
    }
    for (std::size_t i = 0; i < geometry.stops.size(); ++i) {
        if (!GeoCoordinate::IsValid(geometry.stops[i])) {
            error = fmt::format("stop {} has an invalid position", i + 1);
            return false;
        }
    }
    for (std::size_t i = 0; i < geometry.legs.size(); ++i) {
        for (const GeoCoordinate& p : geometry.legs[i]) {
            if (!GeoCoordinate::IsValid(p)) {
                error = fmt::format("leg {} has an invalid position", i + 1);
                return false;
            }
        }
    }

    std::vector<TrackPoint> points;
    double time = 0.0;
    // Records a stop at the current time and moves the clock on by the pause. A pause gives two
    // points at the same place, which holds the walker still between them; without one, a single
    // point serves and arrival equals departure.
    const auto stand = [&](const GeoCoordinate& stop) {
        StopTiming timing;
        timing.arriveSeconds = time;
        points.push_back(TrackPoint{time, stop});
        time += pauseSeconds;
        timing.leaveSeconds = time;
        if (pauseSeconds > 0.0) points.push_back(TrackPoint{time, stop});
        walk._stops.push_back(timing);
    };

    stand(geometry.stops.front());
    for (std::size_t i = 0; i + 1 < geometry.stops.size(); ++i) {
        const GeoCoordinate& from = geometry.stops[i];
        const GeoCoordinate& to = geometry.stops[i + 1];
        std::vector<GeoCoordinate> path{from};
        if (i < geometry.legs.size()) {
            for (const GeoCoordinate& p : geometry.legs[i])
                if (GeoCoordinate::HorizontalDistanceMeters(path.back(), p) > SamePlaceMeters) path.push_back(p);
        }
        // A last leg point that coincides with the next stop gives way to the stop itself. The
        // size test keeps the starting stop in the list even when both stops are at the same
        // place.
        if (path.size() > 1 && GeoCoordinate::HorizontalDistanceMeters(path.back(), to) <= SamePlaceMeters)
            path.pop_back();
        path.push_back(to);

        double legLength = 0.0;
        for (std::size_t k = 1; k < path.size(); ++k)
            legLength += GeoCoordinate::HorizontalDistanceMeters(path[k - 1], path[k]);
        double walked = 0.0;
        // Stops short of the final point, which is the next stop and is added by stand with its
        // own altitude.
        for (std::size_t k = 1; k + 1 < path.size(); ++k) {
            const double step = GeoCoordinate::HorizontalDistanceMeters(path[k - 1], path[k]);
            walked += step;
            time += step / speedMetersPerSecond;
            GeoCoordinate ground = path[k];
            // Altitude follows the share of the leg walked: from 100 m to 120 m, after 30 m of a
            // 120 m leg, it is 105 m. The length test avoids dividing by zero.
            ground.altitude = from.altitude + (to.altitude - from.altitude) * (legLength > 0 ? walked / legLength : 0.0);
            points.push_back(TrackPoint{time, ground});
        }
        // The last stretch, or the whole leg when there are no points between the stops.
        time += GeoCoordinate::HorizontalDistanceMeters(path[path.size() - 2], to) / speedMetersPerSecond;
        stand(to);
    }
    walk._track = Track(std::move(points));
    return true;
}

}  // namespace Engine::Sim
