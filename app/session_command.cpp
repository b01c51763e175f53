/*
 * Walks a route in simulated time with the navigation session and prints status changes, reached
 * points and a summary. The options give an environment, a route and a track; the phone gets the
 * track, then the AR objects and the session controller are made, and guidance starts once both
 * handlers are subscribed. The handlers and the frame loop share a restart flag: reaching a point
 * sets it, and the loop starts the next leg when the status is Arrived. The exit code is 0 for a
 * completed route, 2 for bad options or set-up, and 1 otherwise.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "app/app_environment.h"
#include "app/args.h"
#include "app/commands.h"
#include "app/plugins.h"
#include "app/walk_setup.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/preferences.h"
#include "engine/sim/simulated_phone.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/camera.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_selection_state.h"
#include "src/catalog/route_service.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_visited_state_store.h"

namespace Pexor::App {

using Features::Navigation::NavigationSessionController;
using Features::Navigation::NavigationSessionStatus;
using Features::Navigation::NavigationVisitedStateStore;

const char* StatusName(NavigationSessionStatus status) {
    return Features::Navigation::NavigationSessionStatusName(status);
}

// A given folder is taken as it is and is not created here. Otherwise a new one is made under the
// system's temporary folder, with two random numbers in its name to keep parallel runs apart.
ScratchDataDir::ScratchDataDir(const std::optional<std::filesystem::path>& given) {
    if (given) {
        _path = *given;
        return;
    }
    std::random_device rd;
    _path = std::filesystem::temp_directory_path() / ("pexor-run-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(_path);
    // This mark is what lets the destructor delete the folder; a folder named by the caller
    // returns above without it and is left in place.
    _owned = true;
}

ScratchDataDir::~ScratchDataDir() {
    if (!_owned) return;
    std::error_code ec;
    // The error code form is used so that a folder that cannot be removed is ignored; an exception
    // leaving a destructor would end the program.
    std::filesystem::remove_all(_path, ec);
}

int RunSessionCommand(const std::vector<std::string>& argv) {
    const char* usage =
        "usage: pexor session --route ID [--lang ru|tt] [--speed M_PER_S] [--tracking on|off|outage:START_S:LENGTH_S]\n"
        "                     [--gpx FILE] [--start-offset METERS] [--pause SECONDS] [--data-dir DIR] [--osrm-url URL]\n";
    Args args(argv, WalkValueOptions());
    std::string error = args.Error();
    std::optional<WalkOptions> options;
    // The first error wins: the options are read only while there is none, and an empty options
    // value stands for every failure up to here.
    if (error.empty() && !args.Positional().empty()) error = "unexpected argument '" + args.Positional()[0] + "'";
    if (error.empty()) options = ReadWalkOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "pexor session: %s\n%s", error.c_str(), usage);
        return 2;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    WalkEnvironment environment(*options);
    if (!environment.Error().empty()) {
        std::fprintf(stderr, "pexor session: %s\n", environment.Error().c_str());
        return 2;
    }

    if (!options->routeId.empty()) Features::Routes::RouteSelectionState::SetSelectedRoute(options->routeId);
    Features::Routes::RouteService routes(
        std::make_shared<Data::ResourcesRouteCatalogRepository>("Pexor/routes.demo"));
    auto route = routes.GetRouteOrFirst(Features::Routes::RouteSelectionState::SelectedRouteId());
    if (!route) {
        std::fprintf(stderr, "pexor session: the route catalogue holds no route\n");
        return 1;
    }
    Engine::Sim::Track track;
    if (!BuildWalkTrack(*options, *route, track, error)) {
        std::fprintf(stderr, "pexor session: %s\n", error.c_str());
        return 2;
    }
    // Taken before the track is moved into the phone; after the move the local track must not be
    // asked for its length.
    const double trackSeconds = track.DurationSeconds();
    PreparePhone(*options, std::move(track), /*trackingNeedsArSession=*/false);

    auto* ar = Engine::GameObject::Create("AR Session Origin");
    ar->AddComponent<Engine::XR::AREarthManager>();
    auto* cameraObject = Engine::GameObject::Create("Main Camera", ar);
    cameraObject->AddComponent<Engine::Camera>()->tag = Engine::Camera::MainCameraTag;

    auto* sessionObject = Engine::GameObject::Create("NavigationSession");
    UseOsrmService(*sessionObject, options->osrmUrl);
    auto* controller = sessionObject->AddComponent<NavigationSessionController>();
    // The handlers and the loop test this reference before they use the controller. When it turns
    // empty, the loop ends and the final status counts as Idle.
    Engine::Ref<NavigationSessionController> controllerRef(controller);

    auto& phone = Engine::Sim::SimulatedPhone::Instance();
    // A status change, or a new first line of its text (the target or the
    // kind of guidance); the distance and time lines change on every tick.
    std::optional<std::string> lastKey;
    bool restartRequested = false;
    int visitedCount = 0;
    controller->StateChanged.Subscribe([&] {
        if (!controllerRef) return;
        auto status = controllerRef->Status();
        std::string text = controllerRef->StatusText();
        // For a text "Gate\n120 m" the key is the status name, "|" and "Gate", so a later
        // "Gate\n119 m" prints nothing. A text without a line break is used whole, since substr
        // accepts npos as its length.
        std::string key = std::string(StatusName(status)) + "|" + text.substr(0, text.find('\n'));
        if (lastKey == key) return;
        lastKey = key;
        // Joins the lines so that one change is one output line: "Gate\n120 m" prints as "Gate |
        // 120 m". The replacement holds no line break, so the loop ends.
        for (std::size_t at; (at = text.find('\n')) != std::string::npos;) text.replace(at, 1, " | ");
        std::printf("t=%s %s %s\n", Seconds1(phone.ElapsedSeconds()).c_str(), StatusName(status), text.c_str());
        std::fflush(stdout);
    });
    controller->PointReached.Subscribe([&](Data::RouteRef reachedRoute, Data::PointRef point) {
        if (!reachedRoute || !point) return;
        auto state = NavigationVisitedStateStore::Load(reachedRoute->id);
        // The count rises only when MarkVisited returns true, while the state is saved and a
        // restart requested in either case.
        if (NavigationVisitedStateStore::MarkVisited(&state, point->id)) ++visitedCount;
        NavigationVisitedStateStore::Save(&state);
        std::printf("t=%s reached %s (order %d) %s\n", Seconds1(phone.ElapsedSeconds()).c_str(), point->id.c_str(),
                    point->order, point->name.c_str());
        // Only a request: the loop starts the next leg after the frame, so the controller is not
        // restarted from inside its own event.
        restartRequested = true;
    });

    controller->StartGuidanceToNextPoi();
    const double frame = 1.0 / 20.0;
    const double graceSeconds = 60.0;  // after the track ends, for the last point's check
    while (controllerRef) {
        Engine::Runtime::Step(frame);
        auto status = controllerRef->Status();
        if (status == NavigationSessionStatus::Completed || status == NavigationSessionStatus::Error) break;
        // The flag stays set until the status is Arrived, so a point reported some frames before
        // that status still leads to the next leg.
        if (restartRequested && status == NavigationSessionStatus::Arrived) {
            restartRequested = false;
            controllerRef->StartGuidanceToNextPoi();
        }
        // Bounds the loop when the session neither completes nor fails: a track of 600 s is given
        // up once the phone's clock passes 660 s.
        if (phone.ElapsedSeconds() > trackSeconds + graceSeconds) break;
    }
    const auto finalStatus = controllerRef ? controllerRef->Status() : NavigationSessionStatus::Idle;
    const bool completed = finalStatus == NavigationSessionStatus::Completed;
    if (!completed && finalStatus != NavigationSessionStatus::Error)
        std::printf("t=%s track ended with the route unfinished\n", Seconds1(phone.ElapsedSeconds()).c_str());
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("summary: route %s, points visited %d of %zu, simulated %s s, wall %s s, %s\n", route->id.c_str(),
                visitedCount, route->points.size(), Seconds1(phone.ElapsedSeconds()).c_str(), Seconds1(wall).c_str(),
                completed ? "completed" : StatusName(finalStatus));
    Engine::Runtime::ApplicationQuit();
    Engine::Runtime::Reset();
    return completed ? 0 : 1;
}

}  // namespace Pexor::App
