// Precomputed catalogue segments for the later points of a route.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/io/invariant_format.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/routing/google_routes_direct_provider.h"
#include "src/routing/provider_text.h"

namespace Pexor::Features::Routes {

namespace {

using Navigation::NavigationRouteProjector;

constexpr const char* DefaultSegmentProviderName = "Precomputed route";
constexpr const char* CustomOriginName = "Локальная стартовая точка";
constexpr const char* PathStartOriginName = "Начало локального сегмента";

}  // namespace

// Ranks the catalogue segments that end at the target by how near the request's origin lies to
// them, and makes the winner into a route. The output is emptied first, so every false return
// leaves the caller without a stale route.
bool GoogleRoutesDirectProvider::TryBuildPrecomputedRouteSegment(
    const NavigationRouteRequest* request, const Data::RoutePointDefinition* targetPoint,
    std::shared_ptr<NavigationRoute>& route) {
    route.reset();
    if (request == nullptr || targetPoint == nullptr || ProviderText::IsBlank(request->routeId)) return false;

    const Data::RouteRef routeDefinition = GetRouteDefinition(request->routeId);
    if (!routeDefinition || routeDefinition->segments.empty()) return false;

    // The larger value wins, so a zero or negative setting still leaves the least tolerance in
    // force.
    const float originTolerance =
        std::max(LeastSegmentToleranceMeters, precomputedSegmentOriginToleranceMeters);
    const float pathTolerance = std::max(LeastSegmentToleranceMeters, precomputedSegmentPathToleranceMeters);

    // Points into routeDefinition's segments, so that reference has to stay held until the route
    // has been filled in.
    const Data::RouteSegmentDefinition* best = nullptr;
    std::string bestOriginName;
    std::vector<Data::GeoPoint> bestPath;
    float bestOriginOffset = 0.0f;
    float bestPathOffset = 0.0f;
    // Starting at the largest float lets the first segment within tolerance win whatever its
    // offset is.
    float bestScore = std::numeric_limits<float>::max();

    for (const auto& segment : routeDefinition->segments) {
        if (ProviderText::IsBlank(segment.encodedPolyline) || segment.toPointId != targetPoint->id) continue;
        Data::GeoPoint segmentOrigin;
        std::string originName;
        if (!TryResolveSegmentOrigin(routeDefinition.get(), &segment, segmentOrigin, originName)) continue;

        const float originOffset =
            NavigationRouteProjector::CalculateHorizontalDistanceMeters(request->origin, segmentOrigin);
        auto path = NavigationRouteProjector::DecodePolyline(segment.encodedPolyline);
        // A single point makes no line to follow, so such a segment is passed over even when its
        // origin is close.
        if (path.size() < 2) continue;
        const float pathOffset =
            NavigationRouteProjector::CalculateDistanceFromPointToPathMeters(request->origin, path);

        // Nearness to either the start or the line is enough. With tolerances of 50 and 30, an
        // origin 400 m from the start but 10 m from the path passes with score 10. Offsets that
        // are both not a number fail, because the test is negated.
        if (!(originOffset <= originTolerance || pathOffset <= pathTolerance)) continue;
        // The smaller offset need not be the one that passed: with the same tolerances, 45 to the
        // start and 40 to the path qualify by the start but score 40.
        const float score = std::min(originOffset, pathOffset);
        if (!(score < bestScore)) continue;  // on equal scores the earlier segment stays
        best = &segment;
        // Name and path are made afresh in each round, so both can be moved out; the offsets were
        // measured before that.
        bestOriginName = std::move(originName);
        bestPath = std::move(path);
        bestOriginOffset = originOffset;
        bestPathOffset = pathOffset;
        bestScore = score;
    }
    if (best == nullptr) return false;

    // The catalogue's length has priority; zero or less counts as absent and the decoded path is
    // measured instead.
    const float distance =
        best->distanceMeters > 0.0f ? best->distanceMeters : CalculatePolylineLengthMeters(bestPath);
    // Without a catalogue duration the time follows from walking speed, and the lower bound keeps
    // a very short path from getting a duration near zero.
    const float duration = best->durationSeconds > 0.0f
                               ? best->durationSeconds
                               : std::max(LeastDurationSeconds, distance / WalkingSpeedMetersPerSecond);

    auto made = std::make_shared<NavigationRoute>();
    made->routeId = request->routeId;
    made->distanceMeters = distance;
    made->durationSeconds = duration;
    made->encodedPolyline = best->encodedPolyline;
    made->providerName = ProviderText::IsBlank(best->providerName) ? std::string(DefaultSegmentProviderName)
                                                                   : best->providerName;
    StampRequestAndTarget(*made, *request, *targetPoint, distance, duration);
    // Given away only now, because the length fallback above still had to read it.
    made->polylinePoints = std::move(bestPath);  // the whole segment, from its own start

    // Written on success only; the false returns above leave the earlier diagnostic standing.
    _lastDiagnostic = "Precomputed route segment ready: " + bestOriginName + " -> " + targetPoint->name +
                      ", " +
                      Engine::Invariant::Format("origin offset={0:F0}m, path offset={1:F0}m.",
                                                {bestOriginOffset, bestPathOffset});
    route = std::move(made);
    return true;
}

Data::RouteRef GoogleRoutesDirectProvider::GetRouteDefinition(std::string_view routeId) {
    // Built at the first lookup and kept: never reloaded, also not on a language change.
    if (!_routeService)
        _routeService = std::make_unique<RouteService>(
            std::make_shared<Data::ResourcesRouteCatalogRepository>(catalogResourcePath));
    // The repository took its path when the service was built, so a later change of
    // catalogResourcePath has no effect while _routeService is set.
    return _routeService->GetRouteOrFirst(routeId);
}

// Tries three sources in order: the catalogue point, the segment's own coordinates, then the first
// point of its polyline. On false both outputs are left cleared.
bool GoogleRoutesDirectProvider::TryResolveSegmentOrigin(const Data::RouteDefinition* routeDefinition,
                                                         const Data::RouteSegmentDefinition* segment,
                                                         Data::GeoPoint& origin, std::string& originName) {
    origin = {};
    originName.clear();
    if (segment == nullptr) return false;

    // An unknown id or unusable coordinates do not end the search; the next source is tried.
    if (const auto* from = FindPoint(routeDefinition, segment->fromPointId);
        from && IsUsableGeoPoint(&from->geo)) {
        origin = from->geo;
        originName = from->name;
        return true;
    }

    const char* defaultName = nullptr;
    // The flag alone is not enough: with unusable coordinates the start of the polyline is taken
    // instead.
    if (segment->useCustomFromGeo && IsUsableGeoPoint(&segment->fromGeo)) {
        origin = segment->fromGeo;
        defaultName = CustomOriginName;
    } else {
        const auto path = NavigationRouteProjector::DecodePolyline(segment->encodedPolyline);
        if (path.empty() || !IsUsableGeoPoint(&path.front())) return false;
        origin = path.front();
        defaultName = PathStartOriginName;
    }
    // The segment's own name serves both fallback sources, and only a blank one gives way to the
    // default chosen above.
    originName = ProviderText::IsBlank(segment->fromName) ? std::string(defaultName) : segment->fromName;
    return true;
}

// The result points into the definition's list and is valid only as long as that list is
// unchanged. Among duplicate ids the first point wins.
const Data::RoutePointDefinition* GoogleRoutesDirectProvider::FindPoint(
    const Data::RouteDefinition* routeDefinition, std::string_view pointId) {
    if (routeDefinition == nullptr || ProviderText::IsBlank(pointId)) return nullptr;
    for (const auto& point : routeDefinition->points)
        if (point.id == pointId) return &point;
    return nullptr;
}

bool GoogleRoutesDirectProvider::IsUsableGeoPoint(const Data::GeoPoint* geo) {
    if (geo == nullptr) return false;
    // Written so that a value that is not a number fails the range test.
    if (!(geo->latitude >= -90.0 && geo->latitude <= 90.0)) return false;
    if (!(geo->longitude >= -180.0 && geo->longitude <= 180.0)) return false;
    // Zero in both coordinates counts as unset. Latitude 0 with longitude 30 stays usable, since
    // one coordinate away from zero is enough.
    return std::fabs(geo->latitude) > 1e-6 || std::fabs(geo->longitude) > 1e-6;
}

float GoogleRoutesDirectProvider::CalculatePolylineLengthMeters(std::span<const Data::GeoPoint> points) {
    if (points.size() < 2) return 0.0f;
    float length = 0.0f;
    // Starts at 1 because each step looks back one point: three points 100 m and 50 m apart give
    // 150.
    for (std::size_t i = 1; i < points.size(); ++i)
        length += NavigationRouteProjector::CalculateHorizontalDistanceMeters(points[i - 1], points[i]);
    return length;
}

}  // namespace Pexor::Features::Routes
