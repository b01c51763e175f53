// The strategy of the route provider and its straight-line fallback.

#include "src/routing/google_routes_direct_provider.h"

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/routing/provider_text.h"

namespace Pexor::Features::Routes {

namespace {

using Navigation::NavigationRouteProjector;
using Navigation::NavigationRouteResult;

constexpr const char* NoOriginOrCandidates = "Navigation request has no origin or candidates.";
constexpr const char* NoOpenStreetMapResult = "OpenStreetMap routing returned no result.";

// Needs all three: the callback ran, it reported success, and it brought a route. The strategy can
// then pass the result on without a null route.
bool IsOpenStreetMapSuccess(const std::optional<NavigationRouteResult>& result) {
    return result && result->isSuccess && result->route;
}

}  // namespace

// The awaited requests hand their answers to callbacks that fill locals of this coroutine, and the
// code reads those locals after each wait. Each path that finds a route reports it and returns at
// once, so reaching the end means that every earlier source has failed or was switched off.
Engine::Routine GoogleRoutesDirectProvider::GetNearestRoute(NavigationRouteRequest request,
                                                            CompletedCallback onCompleted) {
    // The routine may outlive this component (it runs on the caller's object):
    // after every wait it ends quietly when the provider is gone.
    const auto life = LifeToken();
    // Capturing by reference works because the callback parameter lives in the coroutine frame,
    // which lasts across the waits. An empty callback is skipped.
    auto report = [&onCompleted](const NavigationRouteResult& result) {
        if (onCompleted) onCompleted(result);
    };

    // Only the first candidate is checked here, since it decides the branch by its order and is
    // the default target for OSRM.
    if (request.candidates.empty() || !request.candidates.front()) {
        report(NavigationRouteResult::Failure(NoOriginOrCandidates));
        co_return;
    }
    const Data::PointRef targetPoint = request.candidates.front();
    std::string openStreetMapError;
    bool triedOpenStreetMap = false;
    std::shared_ptr<NavigationRoute> route;

    // A later point of the route: the catalogue's segment or the straight line, never the network.
    if (targetPoint->order >= 2) {
        // With the setting off, or when no segment can be built, a later point goes on to the
        // straight line below.
        if (preferPrecomputedRouteSegments &&
            TryBuildPrecomputedRouteSegment(&request, targetPoint.get(), route)) {
            report(NavigationRouteResult::Success(route));
            co_return;
        }
        // Serves twice: as the reason behind the straight line, and as the failure text when that
        // line is not allowed.
        const std::string reason = "Static route segment is missing for route '" + request.routeId +
                                   "' to point '" + targetPoint->id + "'.";
        if (TryBuildDirectFallbackRoute(&request, reason, route))
            report(NavigationRouteResult::Success(route));
        else
            report(NavigationRouteResult::Failure(reason));
        co_return;
    }

    if (preferOpenStreetMapRouting) {
        // Set before the request, so that the fallback further down does not ask OSRM a second
        // time, whatever the outcome here.
        triedOpenStreetMap = true;
        std::optional<NavigationRouteResult> openStreetMapResult;
        co_await SendOpenStreetMapRouteRequest(
            request, targetPoint, [&](const NavigationRouteResult& r) { openStreetMapResult = r; });
        // Comes before any further use of a member, because the provider may have been destroyed
        // during the wait.
        if (life.expired()) co_return;
        if (IsOpenStreetMapSuccess(openStreetMapResult)) {
            report(*openStreetMapResult);
            co_return;
        }
        // An empty optional means that the request ended without calling back, so a fixed text
        // stands in for its error.
        openStreetMapError = openStreetMapResult ? openStreetMapResult->errorMessage : NoOpenStreetMapResult;
    }

    co_await EnsureLocalConfigLoaded();
    if (life.expired()) co_return;

    // The live path ends with a second reason and the failure text to report
    // when no straight line may be drawn; OSRM, when not asked yet, gets the
    // point that the live path had settled on.
    std::string secondReason;
    std::string failureText;
    Data::PointRef openStreetMapPoint = targetPoint;
    RuntimeCredentials credentials;
    std::string credentialError;
    // Without credentials both Google requests are skipped, and the same text serves as fallback
    // reason and as failure text.
    if (!TryResolveCredentials(credentials, credentialError)) {
        secondReason = credentialError;
        failureText = credentialError;
    } else {
        std::optional<std::vector<RouteMatrixElementDto>> matrixElements;
        std::string matrixError;
        co_await SendRouteMatrixRequest(
            request, credentials,
            [&](std::optional<std::vector<RouteMatrixElementDto>> elements) {
                matrixElements = std::move(elements);
            },
            [&](const std::string& error) { matrixError = error; });
        if (life.expired()) co_return;

        std::optional<RouteMatrixCandidate> bestCandidate;
        // An answer counts only when no error text came and at least one element is present; an
        // empty list is treated like a failed request.
        if (ProviderText::IsBlank(matrixError) && matrixElements && !matrixElements->empty()) {
            bestCandidate = SelectBestCandidate(request.candidates, *matrixElements);
            if (!bestCandidate) {
                secondReason = "No Google walking route exists for this point.";
                failureText = "No valid walking route found for any POI.";
            }
        } else {
            // The two texts differ when the matrix came back empty without an error: the reason
            // stays blank and is dropped from the combined text, while the caller still gets a
            // readable failure sentence.
            secondReason = matrixError;
            failureText = ProviderText::IsBlank(matrixError)
                              ? std::string("Google Route Matrix returned no routes.")
                              : matrixError;
        }

        if (bestCandidate) {
            std::optional<ComputeRoutesResponseDto> routesResponse;
            std::string routesError;
            co_await SendComputeRoutesRequest(
                request, credentials, *bestCandidate,
                [&](std::optional<ComputeRoutesResponseDto> response) {
                    routesResponse = std::move(response);
                },
                [&](const std::string& error) { routesError = error; });
            if (life.expired()) co_return;

            if (ProviderText::IsBlank(routesError) && routesResponse && !routesResponse->routes.empty()) {
                // The pointer refers into routesResponse, which stays alive and unchanged during
                // this call.
                auto built = BuildNavigationRoute(request, *bestCandidate, &routesResponse->routes.front());
                if (built) {
                    report(NavigationRouteResult::Success(std::move(built)));
                    co_return;
                }
                secondReason = "Failed to convert Google route response.";
                failureText = secondReason;
            } else {
                secondReason = routesError;
                failureText = ProviderText::IsBlank(routesError)
                                  ? std::string("Google Routes returned no route.")
                                  : routesError;
            }
            // Google may have picked another candidate than the first. OSRM then gets that choice,
            // so a failed Google route does not change the target; a null point keeps the first
            // candidate.
            if (bestCandidate->point()) openStreetMapPoint = bestCandidate->point();
        }
    }

    // Runs only when OSRM was not preferred above; with preferOpenStreetMapRouting on, this block
    // is always skipped.
    if (allowOpenStreetMapFallback && !triedOpenStreetMap) {
        triedOpenStreetMap = true;
        std::optional<NavigationRouteResult> openStreetMapResult;
        co_await SendOpenStreetMapRouteRequest(
            request, openStreetMapPoint, [&](const NavigationRouteResult& r) { openStreetMapResult = r; });
        if (life.expired()) co_return;
        if (IsOpenStreetMapSuccess(openStreetMapResult)) {
            report(*openStreetMapResult);
            co_return;
        }
        openStreetMapError = openStreetMapResult ? openStreetMapResult->errorMessage : NoOpenStreetMapResult;
    }

    // The OSRM reason goes first, and blank entries drop out. If no straight line is allowed, the
    // caller gets the Google or credential text instead of this combination.
    const std::string reasons[] = {openStreetMapError, secondReason};
    const std::string reason = CombineFallbackReasons(reasons);
    if (TryBuildDirectFallbackRoute(&request, reason, route))
        report(NavigationRouteResult::Success(route));
    else
        report(NavigationRouteResult::Failure(failureText));
}

// Fills only the request and target fields. The route's own totals, name and polyline are left to
// the caller, since the target's distance and duration are passed separately.
void GoogleRoutesDirectProvider::StampRequestAndTarget(NavigationRoute& route, const NavigationRouteRequest& request,
                                                       const Data::RoutePointDefinition& point,
                                                       float targetDistanceMeters, float targetDurationSeconds) {
    route.requestOrigin = request.origin;
    route.requestedAtUnixSeconds = Engine::Time::UtcNowUnixSeconds();
    route.target.routeId = request.routeId;
    route.target.pointId = point.id;
    route.target.pointName = point.name;
    route.target.geo = point.geo;
    route.target.distanceMeters = targetDistanceMeters;
    route.target.durationSeconds = targetDurationSeconds;
}

// Clears the output first and assigns it last, so false always leaves it null. It refuses a null
// request, a disabled setting, and a missing or null first candidate.
bool GoogleRoutesDirectProvider::TryBuildDirectFallbackRoute(const NavigationRouteRequest* request,
                                                             std::string_view reason,
                                                             std::shared_ptr<NavigationRoute>& route) {
    route.reset();
    if (request == nullptr || !allowDirectFallbackWithoutRoutesApi || request->candidates.empty() ||
        !request->candidates.front())
        return false;

    // The straight line always leads to the first candidate, even if the matrix had chosen
    // another.
    const Data::RoutePointDefinition& point = *request->candidates.front();
    const float distance =
        NavigationRouteProjector::CalculateHorizontalDistanceMeters(request->origin, point.geo);
    // For example, 100 m at 1.25 m/s gives 80 s, while 20 m would give 16 s and is raised to 30 s.
    // The floor applies below 37.5 m.
    const float duration = std::max(LeastDurationSeconds, distance / WalkingSpeedMetersPerSecond);

    auto made = std::make_shared<NavigationRoute>();
    made->routeId = request->routeId;
    made->providerName = "Direct fallback";
    made->distanceMeters = distance;
    made->durationSeconds = duration;
    StampRequestAndTarget(*made, *request, point, distance, duration);
    made->polylinePoints = {request->origin, point.geo};
    made->warnings.push_back({BuildFallbackWarning(reason)});

    // Updated on every fallback, including those whose log line is held back, and set first
    // because the log check compares this very text.
    _lastDiagnostic = ProviderText::IsBlank(reason)
                          ? std::string("Direct route fallback: no reason supplied.")
                          : "Direct route fallback: " + std::string(reason);
    if (ShouldLogDirectFallbackWarning(_lastDiagnostic)) Engine::Log::Warning("[Pexor] " + _lastDiagnostic);
    route = std::move(made);
    return true;
}

// Picks the text by substring, and the first match wins, so the order matters. A combined reason
// such as "OpenStreetMap timed out | Code=403" yields the OpenStreetMap text, not the one about
// denied access.
std::string GoogleRoutesDirectProvider::BuildFallbackWarning(std::string_view reason) {
    if (ProviderText::IsBlank(reason)) return "Маршрут по дороге недоступен. Показываю прямую AR-линию.";
    if (ProviderText::ContainsIgnoreCase(reason, "OpenStreetMap"))
        return "OpenStreetMap маршрут недоступен. Показываю прямую AR-линию.";
    if (IsOptionalGoogleCredentialsMissing(reason))
        return "Платный Google Routes не настроен. Показываю прямую AR-линию.";
    if (ProviderText::ContainsIgnoreCase(reason, "Code=403") ||
        ProviderText::ContainsIgnoreCase(reason, "permission"))
        return "Google Routes API: доступ запрещён, проверь key/package/SHA-1. Показываю прямую AR-линию.";
    if (ProviderText::ContainsIgnoreCase(reason, "Code=0") ||
        ProviderText::ContainsIgnoreCase(reason, "timed out"))
        return "Маршрут по дороге недоступен из-за сети/таймаута. Показываю прямую AR-линию.";
    return "Маршрут по дороге недоступен. Показываю прямую AR-линию.";
}

// Holds back only a repeat of the last logged text. With 15 s, a line logged at 10 s is dropped at
// 20 s and logged again at 25 s. Dropped repeats do not extend the wait, and a different text is
// logged at once and starts a new one.
bool GoogleRoutesDirectProvider::ShouldLogDirectFallbackWarning(const std::string& warning) {
    const double now = Engine::Time::realtimeSinceStartup();
    const double interval = std::max(1.0, static_cast<double>(repeatedFallbackWarningLogIntervalSeconds));
    if (warning == _lastDirectFallbackWarning && now - _lastDirectFallbackWarningAt < interval) return false;
    _lastDirectFallbackWarning = warning;
    _lastDirectFallbackWarningAt = now;
    return true;
}

// Both phrases must occur, so the wording of the credential error is part of the logic: rewording
// it changes the warning shown and the way reasons are combined.
bool GoogleRoutesDirectProvider::IsOptionalGoogleCredentialsMissing(std::string_view reason) {
    return !ProviderText::IsBlank(reason) &&
           ProviderText::ContainsIgnoreCase(reason, "Optional Google Routes") &&
           ProviderText::ContainsIgnoreCase(reason, "not configured");
}

// A missing optional key is mentioned only when nothing else went wrong. An OSRM error plus the
// missing key gives the OSRM error alone; a blank and the missing key give the key text; two real
// errors "A" and "B" give "A | B".
std::string GoogleRoutesDirectProvider::CombineFallbackReasons(std::span<const std::string> reasons) {
    // Counted over the whole list before joining, because whether to drop a credential text
    // depends on entries that may come after it.
    const auto substantive = std::count_if(reasons.begin(), reasons.end(), [](const std::string& r) {
        return !ProviderText::IsBlank(r) && !IsOptionalGoogleCredentialsMissing(r);
    });
    std::string combined;
    for (const auto& reason : reasons) {
        if (ProviderText::IsBlank(reason)) continue;
        if (substantive > 0 && IsOptionalGoogleCredentialsMissing(reason)) continue;
        if (!combined.empty()) combined += " | ";
        combined += ProviderText::Trim(reason);
    }
    return combined;
}

}  // namespace Pexor::Features::Routes
