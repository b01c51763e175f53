/*
 * Asks the route provider for one walking route outside the app and prints what came back. The
 * arguments are checked first, then the route and point are looked up in the packaged catalogue,
 * and only then is a host object with the provider created. The request runs as an engine routine,
 * so this function must keep stepping the engine until the callback reports or the time bound
 * passes. A timeout or a failed request is replaced by a straight-line route, as the session does.
 * Exit codes are 2 for bad usage, 1 for an unknown id or no route at all, and 0 otherwise.
 */
#include "app/route_command.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "app/app_environment.h"
#include "app/args.h"
#include "app/walk_setup.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/io/invariant_format.h"
#include "engine/io/web_request.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_service.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/routing/google_routes_direct_provider.h"

namespace Pexor::App {

namespace {

using Features::Navigation::NavigationRouteRequest;
using Features::Navigation::NavigationRouteResult;
using Features::Navigation::NavigationSessionController;
using Features::Routes::GoogleRoutesDirectProvider;

constexpr const char* CatalogPath = "Pexor/routes.demo";
constexpr const char* Usage =
    "usage: pexor route --route ID --point POINT_ID --from LAT,LON [--osrm-url URL] [--ca-file FILE]\n"
    "  --osrm-url URL   the OSRM route service to ask (its base URL, such as\n"
    "                   https://host/route/v1/foot) instead of the built-in endpoints\n"
    "  --ca-file FILE   an extra trusted certificate authority (PEM) for HTTPS\n";
// The navigation session's own bound on one route request (unscaled seconds).
constexpr double SessionRouteRequestTimeoutSeconds = 18.0;
// The pause between engine steps keeps the wait from spinning; with 10 ms pauses an 18 second wait
// takes at most about 1800 steps.
constexpr auto FramePause = std::chrono::milliseconds(10);

int UsageError(const std::string& message) {
    std::fprintf(stderr, "pexor route: %s\n%s", message.c_str(), Usage);
    return 2;
}

// The engine's clocks follow real time here, so the network's time-outs and
// the session's agree.
void StepRealTime(std::chrono::steady_clock::time_point& last) {
    std::this_thread::sleep_for(FramePause);
    const auto now = std::chrono::steady_clock::now();
    // The step covers all the time since the previous one, not just the pause: a 10 ms sleep after
    // 3 ms of other work advances the clocks by about 13 ms. The caller's time point then moves
    // on, so no interval is counted twice.
    Engine::Runtime::Step(std::chrono::duration<double>(now - last).count());
    last = now;
}

}  // namespace

int RunRouteCommand(const std::vector<std::string>& argv) {
    Args args(argv, {"route", "point", "from", "osrm-url", "ca-file"});
    if (!args.Error().empty()) return UsageError(args.Error());
    if (!args.Positional().empty())
        return UsageError("unexpected argument '" + args.Positional().front() + "'");
    const auto routeId = args.Get("route");
    const auto pointId = args.Get("point");
    const auto from = args.Get("from");
    if (!routeId || !pointId || !from) return UsageError("--route, --point and --from are required");
    // A text such as "55.79,49.12" passes, while "95,49" is refused because a latitude can't
    // exceed 90.
    const auto position = Args::ParseLatLon(*from);
    if (!position) return UsageError("--from must be LAT,LON in degrees");
    const auto osrmUrl = args.Get("osrm-url");
    const auto caFile = args.Get("ca-file");
    if (caFile) {
        std::error_code ec;
        // The error-code form of the test doesn't throw, so a path that can't be examined is
        // reported as a usage error too.
        if (!std::filesystem::is_regular_file(*caFile, ec)) return UsageError("--ca-file names no file");
    }

    // The asset roots must be set before the catalogue is read below. Preferences go to memory, so
    // the language chosen here is not written to the user's settings.
    UsePackagedAssets();
    UsePreferences(std::nullopt);
    Data::PexorLanguageState::SetLanguage("ru-RU");

    Features::Routes::RouteService service(
        std::make_shared<Data::ResourcesRouteCatalogRepository>(CatalogPath));
    auto routes = service.GetAllRoutes();
    Data::RouteRef route;
    // The reference is built from the whole list and the address of one entry, which keeps the
    // list alive as long as the route is held. There is no early exit, so if two routes shared an
    // id the later one would be used.
    for (const auto& candidate : *routes)
        if (candidate.id == *routeId) route = Data::RouteRef(routes, &candidate);
    if (!route) {
        std::fprintf(stderr, "pexor route: the catalogue has no route '%s'\n", routeId->c_str());
        return 1;
    }
    Data::PointRef point;
    // The point is tied to its route in the same way, so holding the point is enough to keep the
    // catalogue data it lies in.
    for (const auto& candidate : route->points)
        if (candidate.id == *pointId) point = Data::PointRef(route, &candidate);
    if (!point) {
        std::fprintf(stderr, "pexor route: route '%s' has no point '%s'\n", routeId->c_str(),
                     pointId->c_str());
        return 1;
    }

    // The request log is part of what this command shows.
    const bool echoed = Engine::Log::EchoToStderr();
    // The former setting was saved just above and is put back after the request, since the echo
    // applies to the whole process.
    Engine::Log::SetEchoToStderr(true);
    if (caFile) Engine::WebRequest::SetExtraCaFile(*caFile);
    auto* host = Engine::GameObject::Create("RouteCommand");
    // The service is set up before the provider is fetched; the get-or-add call below then uses a
    // provider already on the host, if there is one, instead of adding a second.
    UseOsrmService(*host, osrmUrl);
    auto* provider = host->GetOrAddComponent<GoogleRoutesDirectProvider>();

    // The request the session sends for its next point.
    NavigationRouteRequest request;
    request.routeId = route->id;
    request.locale = Data::PexorLanguageState::CurrentLocale();
    request.origin = {position->first, position->second, 0.0};
    // The provider picks the nearest of the candidates, so a list of one makes it route to the
    // point that was asked for.
    request.candidates = {point};

    // The callback writes to this variable by reference, so it has to outlive the routine. An
    // empty value means that nothing has been reported yet, which is different from a reported
    // failure.
    std::optional<NavigationRouteResult> reported;
    auto routine = provider->StartRoutine(
        provider->GetNearestRoute(request, [&](const NavigationRouteResult& result) { reported = result; }));
    const double startedAt = Engine::Time::unscaledTime();
    auto last = std::chrono::steady_clock::now();
    // Time is measured on the engine's unscaled clock, which moves only through the steps made in
    // this loop. A report ends the wait at once, whether it tells of success or of failure.
    while (!reported && Engine::Time::unscaledTime() - startedAt < SessionRouteRequestTimeoutSeconds)
        StepRealTime(last);

    // What the session does with silence and with failures: its own straight line.
    NavigationRouteResult result;
    if (reported) {
        result = *reported;
    } else {
        // The routine is stopped before the fallback is made, so the provider no longer works on a
        // request that has been given up.
        provider->StopRoutine(routine);
        const std::string message = Engine::Invariant::Format("Route provider timeout after {0:F0}s.",
                                                              {SessionRouteRequestTimeoutSeconds});
        Engine::Log::Warning("[Pexor] " + message + " Using direct fallback route.");
        result = NavigationRouteResult::Success(
            NavigationSessionController::BuildDirectFallbackRoute(&request, point.get(), message));
    }
    // This catches a reported failure and also a success that carries no route. A timeout normally
    // skips it, because its fallback is already a success with a route, so only one of the two
    // warnings is logged.
    if (!result.isSuccess || !result.route) {
        const std::string reason = result.errorMessage;
        Engine::Log::Warning("[Pexor] Route provider failed. Using direct fallback route. Reason=" + reason);
        result = NavigationRouteResult::Success(
            NavigationSessionController::BuildDirectFallbackRoute(&request, point.get(), reason));
    }
    Engine::Log::FlushPending();

    // The text is copied now because the provider goes away with its host on the next line.
    const std::string diagnostic = provider->LastDiagnostic();
    Engine::Object::Destroy(host);
    // One more frame with no time added runs after the destroy call, before the process-wide
    // settings are put back.
    Engine::Runtime::Step(0.0);
    if (caFile) Engine::WebRequest::SetExtraCaFile("");
    Engine::Log::SetEchoToStderr(echoed);
    // Even the fallback can leave no route; only then does the command itself fail.
    if (!result.route) {
        std::printf("no route: %s\ndiagnostic: %s\n", result.errorMessage.c_str(), diagnostic.c_str());
        return 1;
    }
    const auto& made = *result.route;
    std::printf("provider: %s\n", made.providerName.c_str());
    std::printf("distance: %s m\n", Engine::Invariant::FormatNumber(made.distanceMeters, "F0").c_str());
    std::printf("duration: %s s\n", Engine::Invariant::FormatNumber(made.durationSeconds, "F0").c_str());
    std::printf("points: %zu\n", made.polylinePoints.size());
    // Warnings without a text are skipped.
    for (const auto& warning : made.warnings)
        if (!warning.message.empty()) std::printf("warning: %s\n", warning.message.c_str());
    std::printf("diagnostic: %s\n", diagnostic.empty() ? "-" : diagnostic.c_str());
    std::fflush(stdout);
    // A straight-line fallback also ends here with 0, so a script that needs a real route has to
    // look at the printed provider and warnings.
    return 0;
}

}  // namespace Pexor::App
