#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/io/web_request.h"
#include "src/catalog/geo_point.h"
#include "src/catalog/i_navigation_route_provider.h"
#include "src/catalog/navigation_route.h"
#include "src/catalog/navigation_route_request.h"
#include "src/catalog/navigation_route_result.h"
#include "src/catalog/navigation_step.h"
#include "src/catalog/navigation_warning.h"
#include "src/catalog/route_definition.h"
#include "src/catalog/route_point_definition.h"
#include "src/catalog/route_segment_definition.h"
#include "src/catalog/route_service.h"
#include "src/routing/compute_routes_response_dto.h"
#include "src/routing/local_config_dto.h"
#include "src/routing/open_street_map_route_endpoint.h"
#include "src/routing/osrm_route_dto.h"
#include "src/routing/osrm_step_dto.h"
#include "src/routing/platform_http_result.h"
#include "src/routing/route_dto.h"
#include "src/routing/route_matrix_candidate.h"
#include "src/routing/route_matrix_element_dto.h"
#include "src/routing/runtime_credentials.h"
#include "src/routing/waypoint_dto.h"

namespace Pexor::Features::Routes {

// The system's route provider. Asked by the session for a walking route from
// the visitor's position to the next point of the route, it chooses by the
// point's place in the route: for a later point (order 2 or more) the
// catalogue's precomputed segment; for the first points OpenStreetMap OSRM
// foot routing, or the optional Google Routes API when a key is configured
// (no key is built in); and last a straight line with a Russian warning.
// LastDiagnostic keeps a one-line account of its last step.
//
// Every activity runs inside the routine that GetNearestRoute returns; the
// caller runs it on its own object and may stop it, which abandons every
// request in flight. Main thread only, apart from the Android-side HTTP call,
// which runs on a worker task.
class GoogleRoutesDirectProvider : public Engine::Component, public Navigation::INavigationRouteProvider {
public:
    using NavigationRoute = Navigation::NavigationRoute;
    using NavigationRouteRequest = Navigation::NavigationRouteRequest;
    using NavigationRouteResult = Navigation::NavigationRouteResult;
    using RouteResultCallback = std::function<void(const NavigationRouteResult&)>;
    using PlatformResultCallback = std::function<void(const PlatformHttpResult&)>;
    using MatrixSuccessCallback = std::function<void(std::optional<std::vector<RouteMatrixElementDto>>)>;
    using RoutesSuccessCallback = std::function<void(std::optional<ComputeRoutesResponseDto>)>;
    using ErrorCallback = std::function<void(const std::string&)>;

    static constexpr const char* ComputeRoutesUrl =
        "https://routes.googleapis.com/directions/v2:computeRoutes";
    static constexpr const char* ComputeRouteMatrixUrl =
        "https://routes.googleapis.com/distanceMatrix/v2:computeRouteMatrix";
    static constexpr const char* LocalConfigRelativePath = "Pexor/routes-api.local.json";
    // The public OSRM foot-routing service and the OSRM project's demo server.
    static constexpr const char* DefaultOpenStreetMapRouteUrl =
        "https://routing.openstreetmap.de/routed-foot/route/v1/foot";
    static constexpr const char* DefaultOpenStreetMapSecondaryRouteUrl =
        "https://router.project-osrm.org/route/v1/foot";

    static constexpr const char* PrimaryOpenStreetMapLabel = "OSM-DE walking HTTPS";
    static constexpr const char* PrimaryOpenStreetMapProviderName = "OpenStreetMap OSRM walking";
    static constexpr const char* SecondaryOpenStreetMapLabel = "OSRM demo HTTPS";
    static constexpr const char* SecondaryOpenStreetMapProviderName = "OpenStreetMap OSRM demo";
    static constexpr const char* AndroidHttpClientClassName = "com.pexor.net.PexorHttpClient";
    static constexpr const char* AndroidUserAgent = "PexorAR/0.1 Android platform routing";
    static constexpr const char* EngineUserAgent = "PexorAR/0.1 Maelo prototype routing";
    static constexpr const char* AndroidTransportName = "Android HttpsURLConnection";
    static constexpr const char* RouteMatrixFieldMask =
        "originIndex,destinationIndex,condition,distanceMeters,duration,status";
    static constexpr const char* ComputeRoutesFieldMask =
        "routes.distanceMeters,routes.duration,routes.polyline.encodedPolyline,routes.warnings,"
        "routes.legs.steps.distanceMeters,routes.legs.steps.staticDuration,"
        "routes.legs.steps.polyline.encodedPolyline,routes.legs.steps.navigationInstruction.instructions,"
        "routes.legs.steps.navigationInstruction.maneuver";
    static constexpr int GoogleRequestTimeoutSeconds = 15;
    // The local configuration is a packaged file; a read that takes longer has gone wrong.
    static constexpr int LocalConfigTimeoutSeconds = 5;
    // The most bytes of an answer (routing answers and the local configuration)
    // that a request keeps; a larger one fails the request. The Android-side
    // client keeps the same bound of its own.
    static constexpr std::size_t MaxResponseBytes = 8 * 1024 * 1024;
    static constexpr float WalkingSpeedMetersPerSecond = 1.25f;
    static constexpr float LeastDurationSeconds = 30.0f;
    static constexpr float LeastSegmentToleranceMeters = 5.0f;

    // Settings, with their defaults.
    std::string catalogResourcePath = "Pexor/routes.demo";
    bool preferPrecomputedRouteSegments = true;
    float precomputedSegmentOriginToleranceMeters = 85.0f;  // at least 5
    float precomputedSegmentPathToleranceMeters = 65.0f;    // at least 5
    bool preferOpenStreetMapRouting = true;
    bool allowOpenStreetMapFallback = true;
    bool useAndroidPlatformHttpForOpenStreetMap = true;
    std::string openStreetMapRouteUrl = DefaultOpenStreetMapRouteUrl;  // blank: the built-in default
    std::string openStreetMapSecondaryRouteUrl = DefaultOpenStreetMapSecondaryRouteUrl;  // blank: none
    int openStreetMapTimeoutSeconds = 12;  // per attempt and transport, at least 3
    std::string androidApiKey;
    std::string androidPackageName;
    std::string androidSigningCertSha1;
    std::string iosApiKey;  // read by nothing
    std::string iosBundleIdentifier;
    std::string editorApiKey;
    bool allowDirectFallbackWithoutRoutesApi = true;
    float repeatedFallbackWarningLogIntervalSeconds = 15.0f;  // real seconds, at least 1
    // Where the two Google Routes requests go (the public API by default). Only
    // HTTPS URLs are asked: the API key travels with every request.
    std::string googleRouteMatrixUrl = ComputeRouteMatrixUrl;
    std::string googleComputeRoutesUrl = ComputeRoutesUrl;

    // The last diagnostic line; only the provider writes it.
    const std::string& LastDiagnostic() const { return _lastDiagnostic; }

    // The strategy. Reports exactly once when it completes (possibly within
    // its first step), never when stopped or when the provider was destroyed
    // meanwhile.
    Engine::Routine GetNearestRoute(NavigationRouteRequest request, CompletedCallback onCompleted) override;

    // Straight line and its texts.
    bool TryBuildDirectFallbackRoute(const NavigationRouteRequest* request, std::string_view reason,
                                     std::shared_ptr<NavigationRoute>& route);
    static std::string BuildFallbackWarning(std::string_view reason);
    bool ShouldLogDirectFallbackWarning(const std::string& warning);
    static bool IsOptionalGoogleCredentialsMissing(std::string_view reason);
    static std::string CombineFallbackReasons(std::span<const std::string> reasons);

    // Precomputed catalogue segments.
    bool TryBuildPrecomputedRouteSegment(const NavigationRouteRequest* request,
                                         const Data::RoutePointDefinition* targetPoint,
                                         std::shared_ptr<NavigationRoute>& route);
    Data::RouteRef GetRouteDefinition(std::string_view routeId);
    static bool TryResolveSegmentOrigin(const Data::RouteDefinition* routeDefinition,
                                        const Data::RouteSegmentDefinition* segment, Data::GeoPoint& origin,
                                        std::string& originName);
    static const Data::RoutePointDefinition* FindPoint(const Data::RouteDefinition* routeDefinition,
                                                       std::string_view pointId);
    static bool IsUsableGeoPoint(const Data::GeoPoint* geo);
    static float CalculatePolylineLengthMeters(std::span<const Data::GeoPoint> points);

    // OSRM foot routing.
    Engine::Routine SendOpenStreetMapRouteRequest(NavigationRouteRequest request, Data::PointRef targetPoint,
                                                  RouteResultCallback onCompleted);
    std::vector<OpenStreetMapRouteEndpoint> BuildOpenStreetMapRouteEndpoints(
        const Data::GeoPoint& origin, const Data::GeoPoint& destination) const;
    std::string BuildOpenStreetMapRouteUrl(const Data::GeoPoint& origin,
                                           const Data::GeoPoint& destination) const;
    static std::string BuildOpenStreetMapRouteUrl(const Data::GeoPoint& origin,
                                                  const Data::GeoPoint& destination,
                                                  std::string_view baseUrl);
    static void AddOpenStreetMapRouteEndpoint(std::vector<OpenStreetMapRouteEndpoint>& endpoints,
                                              std::string url, std::string label, std::string providerName);
    static void AddOpenStreetMapRouteEndpoint(std::vector<OpenStreetMapRouteEndpoint>& endpoints,
                                              const Data::GeoPoint& origin, const Data::GeoPoint& destination,
                                              std::string_view baseUrl, std::string label,
                                              std::string providerName);
    static std::string FormatLonLat(double longitude, double latitude);
    std::shared_ptr<NavigationRoute> TryBuildOpenStreetMapRouteFromJson(
        const NavigationRouteRequest& request, const Data::RoutePointDefinition& targetPoint,
        std::string_view json, const OpenStreetMapRouteEndpoint& endpoint, std::string_view sourceLabel,
        std::string& errorMessage);
    std::shared_ptr<NavigationRoute> BuildOpenStreetMapNavigationRoute(
        const NavigationRouteRequest& request, const Data::RoutePointDefinition& targetPoint,
        const OsrmRouteDto* routeDto, std::string_view providerName);
    static std::vector<Navigation::NavigationStep> BuildOpenStreetMapSteps(const OsrmRouteDto* routeDto);
    static std::string BuildOpenStreetMapInstruction(const OsrmStepDto& step);
    static void EnsureRouteHasRenderablePolyline(NavigationRoute* route, const Data::GeoPoint* origin,
                                                 const Data::GeoPoint* destination);
    Engine::Routine SendAndroidPlatformOpenStreetMapRequest(OpenStreetMapRouteEndpoint endpoint,
                                                            PlatformResultCallback onCompleted);
    // Runs on a worker thread; never throws.
    static PlatformHttpResult ExecuteAndroidPlatformGet(const OpenStreetMapRouteEndpoint& endpoint,
                                                        int timeoutMillis);

    // Google Routes.
    Engine::Routine EnsureLocalConfigLoaded();
    bool TryResolveCredentials(RuntimeCredentials& credentials, std::string& error) const;
    static std::string ResolveValue(std::string_view primary, std::string_view secondary,
                                    std::string_view tertiary, std::optional<std::string_view> fallback);
    Engine::Routine SendRouteMatrixRequest(NavigationRouteRequest request, RuntimeCredentials credentials,
                                           MatrixSuccessCallback onSuccess, ErrorCallback onError);
    Engine::Routine SendComputeRoutesRequest(NavigationRouteRequest request, RuntimeCredentials credentials,
                                             RouteMatrixCandidate bestCandidate,
                                             RoutesSuccessCallback onSuccess, ErrorCallback onError);
    static std::string BuildRouteMatrixRequestJson(const NavigationRouteRequest& request);
    static std::string BuildComputeRoutesRequestJson(const NavigationRouteRequest& request,
                                                     const Data::RoutePointDefinition& targetPoint);
    // A matrix origin or destination record around the waypoint of a position.
    template <typename Wrapper>
    static Wrapper CreateWaypointWrapper(const Data::GeoPoint& geo) {
        Wrapper wrapper;
        wrapper.waypoint = CreateWaypoint(geo);
        return wrapper;
    }
    static WaypointDto CreateWaypoint(const Data::GeoPoint& geo);  // latitude and longitude; no altitude
    static Engine::WebRequest CreatePostRequest(const std::string& url, const std::string& body,
                                                const RuntimeCredentials& credentials,
                                                const std::string& fieldMask);
    static std::string NormalizeAndroidCertSha1(std::string_view value);
    // The texts that a failed request hands to the strategy. The response body
    // is a service's text, so it is made plain and short; the secrets are masked.
    static std::string BuildRequestError(std::string_view operation, const Engine::WebRequest& request,
                                         std::span<const std::string> secrets = {});
    static std::optional<RouteMatrixCandidate> SelectBestCandidate(
        std::span<const Data::PointRef> candidates, std::span<const RouteMatrixElementDto> elements);
    std::shared_ptr<NavigationRoute> BuildNavigationRoute(const NavigationRouteRequest& request,
                                                          const RouteMatrixCandidate& candidate,
                                                          const RouteDto* routeDto) const;
    static std::vector<Navigation::NavigationStep> BuildSteps(const RouteDto& routeDto);
    static std::vector<Navigation::NavigationWarning> BuildWarnings(std::span<const std::string> warnings);
    static float ParseDurationSeconds(std::string_view durationText, float fallback);

private:
    // What every route built here answers: the request's origin and time, and
    // the target point with its own distance and duration.
    static void StampRequestAndTarget(NavigationRoute& route, const NavigationRouteRequest& request,
                                      const Data::RoutePointDefinition& point, float targetDistanceMeters,
                                      float targetDurationSeconds);

    // The values masked out of every Google log line and error text.
    static std::vector<std::string> SecretsOf(const RuntimeCredentials& credentials);

    bool _localConfigAttempted = false;
    std::optional<LocalConfigDto> _localConfig;
    std::unique_ptr<RouteService> _routeService;
    std::string _lastDirectFallbackWarning;
    double _lastDirectFallbackWarningAt = -999.0;
    std::string _lastDiagnostic;
};

}  // namespace Pexor::Features::Routes
