// OpenStreetMap OSRM foot routing through the engine's web request, and the
// checks shared with the Android-side path.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/control_characters.h"
#include "engine/core/log.h"
#include "engine/io/invariant_format.h"
#include "engine/io/json_utility.h"
#include "engine/io/web_request.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/routing/google_routes_direct_provider.h"
#include "src/routing/osrm_route_response_dto.h"
#include "src/routing/pexor_api_logger.h"
#include "src/routing/provider_text.h"

namespace Pexor::Features::Routes {

namespace {

using Navigation::NavigationRouteProjector;
using Navigation::NavigationRouteResult;

// Each part of the query matches a reader below: the geometry comes as an encoded polyline for
// DecodePolyline, the steps feed BuildOpenStreetMapSteps, and alternatives are off because only
// the first route is used. overview=full asks for the line without simplification.
constexpr const char* RouteQuery = "?overview=full&geometries=polyline&steps=true&alternatives=false";
constexpr const char* FailedOn = "OpenStreetMap routing failed on {0}. Code={1}. Error={2}";
// A service code is a short word; anything longer is not one.
constexpr std::size_t MaxServiceCodeLength = 40;

// A service's figure that no finite float holds counts as absent (a route's
// figure also when it is not above 0), so an absurd answer never becomes an
// infinite distance or walking time.
bool FitsFloat(double value) { return std::abs(value) <= std::numeric_limits<float>::max(); }
// A NaN fails the comparison and so counts as absent, like 0, -5 or 1e300.
bool IsUsableFigure(double value) { return value > 0.0 && FitsFloat(value); }
// Used for steps, where 0 is an ordinary figure, so unlike IsUsableFigure it lets zero and
// negative values through and replaces only what does not fit.
float FigureOrZero(double value) { return FitsFloat(value) ? static_cast<float>(value) : 0.0f; }

// Takes off all the slashes at the end, not just one, because BuildOpenStreetMapRouteUrl adds its
// own before the coordinates: "base//" becomes "base".
std::string WithoutTrailingSlashes(std::string_view url) {
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    return std::string(url);
}

}  // namespace

// Asks the endpoints one after the other and stops at the first answer that gives a route. With
// the platform client switched on, each endpoint is tried through it first and through the
// engine's web request only if that transport fails. onCompleted gets one result, the route or the
// last error, unless the component goes away during a wait.
Engine::Routine GoogleRoutesDirectProvider::SendOpenStreetMapRouteRequest(NavigationRouteRequest request,
                                                                          Data::PointRef targetPoint,
                                                                          RouteResultCallback onCompleted) {
    // Tested after each co_await before a member is used again; an expired token ends the routine
    // without a report.
    const auto life = LifeToken();
    auto report = [&onCompleted](const NavigationRouteResult& result) {
        if (onCompleted) onCompleted(result);
    };
    // Either switch is enough to allow the request; it is refused only when both are off.
    if (!allowOpenStreetMapFallback && !preferOpenStreetMapRouting) {
        report(NavigationRouteResult::Failure("OpenStreetMap routing is disabled."));
        co_return;
    }
    if (!targetPoint) {
        report(NavigationRouteResult::Failure("OpenStreetMap routing target point is missing."));
        co_return;
    }

    const auto endpoints = BuildOpenStreetMapRouteEndpoints(request.origin, targetPoint->geo);
    // This text reaches the caller when the list of endpoints is empty, which happens if no
    // configured URL is an HTTPS one.
    std::string lastError = "OpenStreetMap routing returned no result.";
    for (const auto& endpoint : endpoints) {
        if (useAndroidPlatformHttpForOpenStreetMap) {
            const std::string sourceLabel = "Android platform HTTP " + endpoint.label();
            // Stays unset if the platform client ends without calling back, which is reported
            // below apart from an answer that carries an error. The lambda writes to it by
            // reference; it lives in this coroutine's frame, so it outlasts the wait.
            std::optional<PlatformHttpResult> platform;
            co_await SendAndroidPlatformOpenStreetMapRequest(
                endpoint, [&](const PlatformHttpResult& r) { platform = r; });
            if (life.expired()) co_return;

            const std::string shownUrl = PexorApiLogger::SanitizeUrl(endpoint.url());
            if (platform && platform->IsSuccess()) {
                Engine::Log::Info(
                    "[Pexor API] Response " + sourceLabel + ": Code=" + std::to_string(platform->code) +
                    " Result=Success Error=- DownloadedBytes=" + std::to_string(platform->bytes) +
                    " Url=" + shownUrl);
                std::string error;
                auto route = TryBuildOpenStreetMapRouteFromJson(request, *targetPoint, platform->body,
                                                                endpoint, sourceLabel, error);
                if (route) {
                    // Written before the route is moved into the result, as the pointer is empty
                    // after that.
                    _lastDiagnostic =
                        Engine::Invariant::Format("OpenStreetMap OSRM route ready via {0}. Distance={1:F0}m.",
                                                  {sourceLabel, route->distanceMeters});
                    report(NavigationRouteResult::Success(std::move(route)));
                    co_return;
                }
                // The service answered: the same answer would come over the other transport.
                lastError = error;
                _lastDiagnostic = lastError;
                // Goes to the next endpoint and so skips the engine's request below.
                continue;
            }

            // Reached only when the platform client brought no successful answer. The failure is
            // recorded, and control then leaves this block for the engine's request to the same
            // URL, so two endpoints can take up to four requests.
            if (platform) {
                lastError = Engine::Invariant::Format(
                    FailedOn,
                    {sourceLabel, platform->code, ProviderText::ToPlainServiceText(platform->error)});
            } else {
                lastError = "OpenStreetMap routing failed on " + sourceLabel + ". No platform HTTP result.";
            }
            _lastDiagnostic = lastError;
            // The error text is the platform client's: escaped, so it cannot split the line.
            Engine::Log::Warning(
                "[Pexor API] Response " + sourceLabel +
                ": Code=" + (platform ? std::to_string(platform->code) : std::string("0")) +
                " Result=ConnectionError Error=" +
                (platform ? Engine::EscapeControlCharacters(platform->error) : std::string("No result")) +
                " DownloadedBytes=" + (platform ? std::to_string(platform->bytes) : std::string("0")) +
                " Url=" + shownUrl);
        }

        // The engine's web request to the same URL.
        const std::string logLabel = "OpenStreetMap OSRM route " + endpoint.label();
        auto web = Engine::WebRequest::Get(endpoint.url());
        // The configured timeout has a lower limit of 3 seconds: 0 or 1 becomes 3, while 10 stays
        // 10.
        web.SetTimeout(std::max(3, openStreetMapTimeoutSeconds));
        // Without redirects the request stays on the HTTPS address that
        // AddOpenStreetMapRouteEndpoint accepted.
        web.SetRedirectLimit(0);
        web.SetMaxResponseBytes(MaxResponseBytes);
        web.SetRequestHeader("Accept", "application/json");
        web.SetRequestHeader("User-Agent", EngineUserAgent);
        PexorApiLogger::LogRequest(&web, logLabel, std::nullopt);
        co_await web.Send();
        if (life.expired()) co_return;
        PexorApiLogger::LogResponse(&web, logLabel, true);

        if (web.result() != Engine::WebRequest::Result::Success) {
            lastError = Engine::Invariant::Format(FailedOn, {endpoint.label(), web.responseCode(),
                                                             ProviderText::ToPlainServiceText(web.error())});
        } else {
            std::string error;
            auto route = TryBuildOpenStreetMapRouteFromJson(request, *targetPoint, web.text(), endpoint,
                                                            endpoint.label(), error);
            if (route) {
                _lastDiagnostic = Engine::Invariant::Format(
                    "OpenStreetMap OSRM route ready. Distance={0:F0}m.", {route->distanceMeters});
                report(NavigationRouteResult::Success(std::move(route)));
                co_return;
            }
            lastError = error;
        }
        _lastDiagnostic = lastError;
    }

    // Not a mere repeat of the line in the loop: with no endpoints the loop does not run, and this
    // sets the diagnostic.
    _lastDiagnostic = lastError;
    report(NavigationRouteResult::Failure(lastError));
}

// The order of the list is the order in which the endpoints are asked, so the primary has to be
// added first. The secondary joins only when it is configured, and either one can still be turned
// down by AddOpenStreetMapRouteEndpoint, so the list holds from 0 to 2 entries.
std::vector<OpenStreetMapRouteEndpoint> GoogleRoutesDirectProvider::BuildOpenStreetMapRouteEndpoints(
    const Data::GeoPoint& origin, const Data::GeoPoint& destination) const {
    std::vector<OpenStreetMapRouteEndpoint> endpoints;
    AddOpenStreetMapRouteEndpoint(endpoints, BuildOpenStreetMapRouteUrl(origin, destination),
                                  PrimaryOpenStreetMapLabel, PrimaryOpenStreetMapProviderName);
    if (!ProviderText::IsBlank(openStreetMapSecondaryRouteUrl))
        AddOpenStreetMapRouteEndpoint(endpoints, origin, destination,
                                      WithoutTrailingSlashes(openStreetMapSecondaryRouteUrl),
                                      SecondaryOpenStreetMapLabel, SecondaryOpenStreetMapProviderName);
    return endpoints;
}

std::string GoogleRoutesDirectProvider::BuildOpenStreetMapRouteUrl(const Data::GeoPoint& origin,
                                                                   const Data::GeoPoint& destination) const {
    // A blank setting means the built-in service, so the primary has a base URL even when nothing
    // is configured.
    const std::string base = ProviderText::IsBlank(openStreetMapRouteUrl)
                                 ? std::string(DefaultOpenStreetMapRouteUrl)
                                 : WithoutTrailingSlashes(openStreetMapRouteUrl);
    return BuildOpenStreetMapRouteUrl(origin, destination, base);
}

// Longitude comes before latitude, as OSRM expects, and the two places are parted by a semicolon.
// From latitude 48.85, longitude 2.35 to latitude 48.86, longitude 2.34 the path ends in
// "/2.35,48.85;2.34,48.86" before the query.
std::string GoogleRoutesDirectProvider::BuildOpenStreetMapRouteUrl(const Data::GeoPoint& origin,
                                                                   const Data::GeoPoint& destination,
                                                                   std::string_view baseUrl) {
    return std::string(baseUrl) + "/" + FormatLonLat(origin.longitude, origin.latitude) + ";" +
           FormatLonLat(destination.longitude, destination.latitude) + RouteQuery;
}

void GoogleRoutesDirectProvider::AddOpenStreetMapRouteEndpoint(
    std::vector<OpenStreetMapRouteEndpoint>& endpoints, std::string url, std::string label,
    std::string providerName) {
    // Only HTTPS is asked; the same URL once.
    if (ProviderText::IsBlank(url) || !ProviderText::StartsWithIgnoreCase(url, "https://")) return;
    // If the secondary setting names the same service as the primary, the first entry stays with
    // its label and provider name, and a service that has failed is not asked again. The URLs are
    // compared exactly, so a difference in case makes two entries.
    for (const auto& existing : endpoints)
        if (existing.url() == url) return;
    endpoints.emplace_back(std::move(url), std::move(label), std::move(providerName));
}

// Builds the URL from a base and leaves the checks for HTTPS and duplicates to the other overload.
void GoogleRoutesDirectProvider::AddOpenStreetMapRouteEndpoint(
    std::vector<OpenStreetMapRouteEndpoint>& endpoints, const Data::GeoPoint& origin,
    const Data::GeoPoint& destination, std::string_view baseUrl, std::string label,
    std::string providerName) {
    AddOpenStreetMapRouteEndpoint(endpoints, BuildOpenStreetMapRouteUrl(origin, destination, baseUrl),
                                  std::move(label), std::move(providerName));
}

// The parameters come in the order of the output, longitude first; swapping them would still give
// a well-formed URL, but for another place. Up to six decimals are written, about a tenth of a
// metre, and zeros at the end are dropped, so 2.5 stays "2.5". The invariant format matters
// because a decimal comma would clash with the comma between the numbers.
std::string GoogleRoutesDirectProvider::FormatLonLat(double longitude, double latitude) {
    return Engine::Invariant::FormatNumber(longitude, "0.######") + "," +
           Engine::Invariant::FormatNumber(latitude, "0.######");
}

// Turns the body of an answer into a route, for both transports. Either a route comes back and
// errorMessage is empty, or null comes back and errorMessage says why; the sender uses that text
// as its last error.
std::shared_ptr<Navigation::NavigationRoute> GoogleRoutesDirectProvider::TryBuildOpenStreetMapRouteFromJson(
    const NavigationRouteRequest& request, const Data::RoutePointDefinition& targetPoint,
    std::string_view json, const OpenStreetMapRouteEndpoint& endpoint, std::string_view sourceLabel,
    std::string& errorMessage) {
    errorMessage.clear();
    const std::string label(sourceLabel);
    if (ProviderText::IsBlank(json)) {
        errorMessage = "OpenStreetMap routing response is empty on " + label + ".";
        return nullptr;
    }
    auto parsed = Engine::JsonUtility::FromJson<OsrmRouteResponseDto>(json);
    if (!parsed.ok()) {
        // A captive portal's page or a cut-off body: this endpoint failed, the next one is asked.
        errorMessage = "OpenStreetMap routing response is not valid JSON on " + label + ".";
        return nullptr;
    }
    const OsrmRouteResponseDto& response = *parsed.value;
    // An "Ok" without any route is not enough and goes on to the error text below.
    if (ProviderText::EqualsIgnoreCase(response.code, "Ok") && !response.routes.empty()) {
        auto route = BuildOpenStreetMapNavigationRoute(request, targetPoint, &response.routes.front(),
                                                       endpoint.providerName());
        if (!route) errorMessage = "Failed to convert OpenStreetMap route response from " + label + ".";
        return route;
    }
    // The service's own message is preferred: "Impossible route" becomes "Impossible route on X."
    // for a label X. Without a message the code is quoted, as in "OpenStreetMap routing returned
    // code 'NoRoute' on X."
    const std::string message = ProviderText::ToPlainServiceText(response.message);
    if (!ProviderText::IsBlank(message))
        errorMessage = message + " on " + label + ".";
    else
        errorMessage = "OpenStreetMap routing returned code '" +
                       ProviderText::ToPlainServiceText(response.code, MaxServiceCodeLength) + "' on " +
                       label + ".";
    return nullptr;
}

// Returns null only when there is no route or no geometry; missing figures are estimated instead,
// so an answer with a line but no distance or time is still used.
std::shared_ptr<Navigation::NavigationRoute> GoogleRoutesDirectProvider::BuildOpenStreetMapNavigationRoute(
    const NavigationRouteRequest& request, const Data::RoutePointDefinition& targetPoint,
    const OsrmRouteDto* routeDto, std::string_view providerName) {
    if (routeDto == nullptr || ProviderText::IsBlank(routeDto->geometry)) return nullptr;
    // The substitute is the distance between origin and target as the crow flies, which is usually
    // shorter than the walk.
    const float distance =
        IsUsableFigure(routeDto->distance)
            ? static_cast<float>(routeDto->distance)
            : NavigationRouteProjector::CalculateHorizontalDistanceMeters(request.origin, targetPoint.geo);
    // Needs the distance settled above, as the substitute is that distance at walking speed, with
    // a lower limit so that a very short way does not take almost no time.
    const float duration = IsUsableFigure(routeDto->duration)
                               ? static_cast<float>(routeDto->duration)
                               : std::max(LeastDurationSeconds, distance / WalkingSpeedMetersPerSecond);

    auto route = std::make_shared<NavigationRoute>();
    route->routeId = request.routeId;
    route->distanceMeters = distance;
    route->durationSeconds = duration;
    route->encodedPolyline = routeDto->geometry;
    route->providerName = ProviderText::IsBlank(providerName)
                              ? std::string(OpenStreetMapRouteEndpoint::DefaultProviderName)
                              : std::string(providerName);
    // There is no separate matrix answer on this path, so the figures passed on are the same as
    // the route's own.
    StampRequestAndTarget(*route, request, targetPoint, distance, duration);
    route->polylinePoints = NavigationRouteProjector::DecodePolyline(routeDto->geometry);
    // Has to come after StampRequestAndTarget, since it reads the target held by the route, and
    // after the decoding, since it counts the decoded points.
    EnsureRouteHasRenderablePolyline(route.get(), &request.origin, &route->target.geo);
    route->steps = BuildOpenStreetMapSteps(routeDto);
    return route;
}

// Flattens the legs into one list of steps in their order, as BuildSteps does for Google. A null
// route gives an empty list, and a step without a maneuver or a geometry is kept with those parts
// empty.
std::vector<Navigation::NavigationStep> GoogleRoutesDirectProvider::BuildOpenStreetMapSteps(
    const OsrmRouteDto* routeDto) {
    std::vector<Navigation::NavigationStep> steps;
    if (routeDto == nullptr) return steps;
    for (const auto& leg : routeDto->legs) {
        for (const auto& step : leg.steps) {
            Navigation::NavigationStep made;
            made.distanceMeters = FigureOrZero(step.distance);
            made.durationSeconds = FigureOrZero(step.duration);
            made.instruction = BuildOpenStreetMapInstruction(step);
            made.maneuver = step.maneuver ? step.maneuver->type : std::string();
            made.encodedPolyline = step.geometry;
            if (!ProviderText::IsBlank(step.geometry))
                made.polylinePoints = NavigationRouteProjector::DecodePolyline(step.geometry);
            steps.push_back(std::move(made));
        }
    }
    return steps;
}

// Puts the maneuver type before the street name: "turn" and "High Street" give "turn: High
// Street". If one of them is blank the other stands alone, and if both are, the result is blank
// too.
std::string GoogleRoutesDirectProvider::BuildOpenStreetMapInstruction(const OsrmStepDto& step) {
    const std::string type = step.maneuver ? step.maneuver->type : std::string();
    if (ProviderText::IsBlank(step.name)) return type;
    if (ProviderText::IsBlank(type)) return step.name;
    return type + ": " + step.name;
}

// Makes sure that there is a line to draw by putting a straight one from origin to destination in
// place of a polyline that has too few points. With any null pointer it does nothing. The encoded
// polyline is left as it was.
void GoogleRoutesDirectProvider::EnsureRouteHasRenderablePolyline(NavigationRoute* route,
                                                                  const Data::GeoPoint* origin,
                                                                  const Data::GeoPoint* destination) {
    if (route == nullptr || origin == nullptr || destination == nullptr) return;
    // A line needs two points, so a single decoded point is thrown away as well and not extended.
    if (route->polylinePoints.size() >= 2) return;
    const Data::GeoPoint from = *origin, to = *destination;  // the destination may live in the route
    route->polylinePoints.clear();
    route->polylinePoints.push_back(from);
    route->polylinePoints.push_back(to);
}

}  // namespace Pexor::Features::Routes
