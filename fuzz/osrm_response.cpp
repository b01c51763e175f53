// An OSRM route answer, as the route provider turns it into a route. Any text
// gives either a route or a one-line error, never both; a route has a path of
// two points at least (the decoded geometry, else the straight line to the
// target) and a finite positive distance and duration.

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "fuzz/support/fuzz_support.h"
#include "fuzz/support/geo_points.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/routing/google_routes_direct_provider.h"

namespace {
using Pexor::Data::GeoPoint;
using Pexor::Data::RoutePointDefinition;
using Pexor::Features::Navigation::NavigationRouteProjector;
using Pexor::Features::Navigation::NavigationRouteRequest;
using Pexor::Features::Routes::GoogleRoutesDirectProvider;
using Pexor::Features::Routes::OpenStreetMapRouteEndpoint;

GoogleRoutesDirectProvider* g_provider = nullptr;
NavigationRouteRequest g_request;
RoutePointDefinition g_target;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Pexor::Fuzz::SetUpEnvironment();
    g_provider = Engine::GameObject::Create("Session")->AddComponent<GoogleRoutesDirectProvider>();
    g_request.routeId = "kazan-20-kremlin";
    g_request.origin = {55.7988, 49.1056, 61.5};
    g_target.id = "spasskaya_tower";
    g_target.order = 1;
    g_target.geo = {55.7975, 49.1080, 3.0};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view json = Pexor::Fuzz::AsText(data, size);
    const OpenStreetMapRouteEndpoint endpoint("https://osrm.test/route/v1/foot/49.1,55.7;49.1,55.7", "", "");
    std::string error;
    const auto route =
        g_provider->TryBuildOpenStreetMapRouteFromJson(g_request, g_target, json, endpoint, "fuzz", error);
    if (!route) {
        FUZZ_CHECK(!error.empty(), "an answer gave neither a route nor an error");
        FUZZ_CHECK(error.find_first_of("\r\n") == std::string::npos, "an error is more than one line");
        return 0;
    }
    FUZZ_CHECK(error.empty(), "an answer gave a route and an error");
    FUZZ_CHECK(route->polylinePoints.size() >= 2, "a route has no path to draw");
    const auto decoded = NavigationRouteProjector::DecodePolyline(route->encodedPolyline);
    const std::vector<GeoPoint> straight = {g_request.origin, g_target.geo};
    FUZZ_CHECK(Pexor::Fuzz::SameGeoPoints(route->polylinePoints, decoded.size() >= 2 ? decoded : straight),
               "a route's path is neither its geometry nor the straight line");
    FUZZ_CHECK(std::isfinite(route->distanceMeters) && route->distanceMeters > 0.0f,
               "a route's distance is not a finite positive length");
    FUZZ_CHECK(std::isfinite(route->durationSeconds) && route->durationSeconds > 0.0f,
               "a route's duration is not a finite positive time");
    return 0;
}
