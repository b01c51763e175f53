// pexor walk: the whole app on the simulated phone, used as a visitor would,
// from the home screen through a route's walk to its end.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

#include "app/app_environment.h"
#include "app/app_scene.h"
#include "app/args.h"
#include "app/commands.h"
#include "app/monument_lookout.h"
#include "app/plugins.h"
#include "app/ui_visitor.h"
#include "app/walk_recorder.h"
#include "app/walk_setup.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/invariant_format.h"
#include "engine/sim/simulated_phone.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_selection_state.h"
#include "src/catalog/route_service.h"
#include "src/map/osm_tile_map_view.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"
#include "src/ui/screen_router.h"

namespace Pexor::App {

using Features::Navigation::NavigationSessionController;
using Features::Navigation::NavigationSessionStatus;
using Features::Navigation::NavigationVisitedStateStore;

namespace {

const char* WalkUsage =
    "usage: pexor walk --route ID [--lang ru|tt] [--speed M_PER_S] [--tracking "
    "on|off|outage:START_S:LENGTH_S]\n"
    "                  [--gpx FILE] [--start-offset METERS] [--pause SECONDS] [--data-dir DIR]\n"
    "                  [--osrm-url URL] --out DIR\n"
    "  Runs the app on the simulated phone as a visitor: Home, the route's card, its details and the\n"
    "  history of its first point, the AR walk with a look at the map on the way to the first point,\n"
    "  the phone raised towards every monument as it comes near, every reached point's page and its\n"
    "  \"Next\" button, then achievements and settings.\n"
    "  DIR gets a numbered PNG of every screen seen (earlier ones there are replaced), log.txt and\n"
    "  summary.txt. Exit status 0 when the route was completed.\n"
    "  --start-offset METERS  start this far south of the first point (default 80, so the walk\n"
    "                  begins with the way there)\n"
    "  --osrm-url URL  the OSRM route service to ask for the first points (its base URL), instead\n"
    "                  of the public ones\n";

// The step given to the runtime for one Frame(): ten steps make a simulated second, so the timers
// in Walk can fire up to a step late.
constexpr double FrameSeconds = 0.1;
constexpr double GraceSeconds = 120.0;  // after the track ends, for the last point and the pages
constexpr double ArFrameEverySeconds = 60.0;
constexpr double DefaultStartOffsetMeters = 80.0;
constexpr double MapLoadSeconds = 5.0;  // at most, for the map's tiles before its picture

// The tabs of the bottom bar, left to right.
enum Tab { HomeTab = 0, RoutesTab = 1, ArTab = 2, AchievementsTab = 3, SettingsTab = 4 };

// Cuts to whole minutes, so 119 s gives "1min" and 59 s "0min". The text becomes part of a
// screenshot's name.
std::string Minutes(double seconds) {
    const int m = static_cast<int>(seconds / 60.0);
    return Engine::Invariant::Format("{0}min", {m});
}

// One visit to the app, driven from outside a frame at a time. Event handlers only record what
// happened; the steps called by Run() decide what to press and photograph. The scene and the
// recorder are held by reference and must outlive the object, as the declaration order in
// RunWalkCommand sees to.
class Walk {
public:
    // _lookout is built from the member _route, because the parameter has been moved from by then.
    // That needs _route to stay declared ahead of _lookout, as members are initialised in the
    // order of their declaration.
    Walk(AppScene& scene, WalkRecorder& recorder, Data::RouteRef route, double deadlineSeconds)
        : _scene(scene), _rec(recorder), _route(std::move(route)), _deadline(deadlineSeconds), _lookout(_route) {
        // The screen already up is recorded by hand, since the subscription below tells of later
        // changes only.
        _rec.ScreenShown(_scene.ShownScreenId());
        if (auto* router = _scene.Router())
            _screenToken =
                router->ScreenChanged.Subscribe([this](const std::string& id) { _rec.ScreenShown(id); });
        // The handler just queues the id, and WalkTheRoute takes the pictures and presses the
        // buttons from its own loop, so no frame is stepped from inside the event. A null point is
        // passed over.
        if (auto* session = _scene.Session()) {
            _session = session;
            _reachedToken = session->PointReached.Subscribe([this](Data::RouteRef, Data::PointRef point) {
                if (point) _pendingArrivals.push_back(point->id);
            });
        }
        _interactive = isatty(STDERR_FILENO) != 0;
        _walkStart = Now();
    }

    // Both handlers capture this, so they must be gone before the object is. Router and session
    // are asked for again, as either may have ended during the walk.
    ~Walk() {
        if (auto* router = _scene.Router()) router->ScreenChanged.Unsubscribe(_screenToken);
        if (auto* session = _session.Get()) session->PointReached.Unsubscribe(_reachedToken);
    }

    bool completed() const { return _completed; }
    long frames() const { return _frames; }
    const std::string& failure() const { return _failure; }
    int visitedCount() const { return VisitedCount(); }
    // Ends the progress line that was redrawn in place.
    void EndProgress() const {
        if (_progressShown && _interactive) std::fputc('\n', stderr);
    }

    // The visitor's whole visit; false when the walk could not go on.
    bool Run() {
        // Each step leaves the screen on which the next one looks for its button, so the order is
        // fixed. A step that returns false has already given its reason to Fail(). Failures up to
        // the start of the AR walk end the visit at once; after that the closing screens are still
        // photographed.
        Capture("Home");
        if (!PressTab(RoutesTab, "the Routes tab")) return false;
        Capture("Routes");
        if (!SelectRoute()) return false;
        Capture("RouteDetails");
        if (!ReadPointHistory()) return false;
        if (!StartArWalk()) return false;
        if (!WalkTheRoute()) {
            ClosingScreens();
            return false;
        }
        ClosingScreens();
        return true;
    }

private:
    // --- steps ----------------------------------------------------------------

    bool SelectRoute() {
        Engine::GameObject* select =
            UiVisitor::Find(AppScene::ScreenPath("Routes") + "//Route_" + _route->id + "//Select");
        if (Press(select, "the route card's Select button")) return Shown("RouteDetails");
        // What the card's button does: select the route and open its details.
        Features::Routes::RouteSelectionState::SetSelectedRoute(_route->id);
        if (auto* router = _scene.Router()) router->Show("RouteDetails");
        _rec.Note("the Routes screen shows no card for " + _route->id +
                  ": selected the route and showed RouteDetails through the screen router");
        Frame();
        return Shown("RouteDetails");
    }

    // The story of the route's first point, from its row of the timeline, and back.
    bool ReadPointHistory() {
        const std::string& pointId = _route->points.front().id;
        Engine::GameObject* row =
            UiVisitor::Find(AppScene::ScreenPath("RouteDetails") + "//PointRow_" + pointId);
        // A missing row costs only the story: it is noted and true is returned, so the walk goes
        // on. A press that leads to another screen is a failure.
        if (!Press(row, "the route details' row of " + pointId)) {
            _rec.Note("the RouteDetails screen shows no row for " + pointId + ": its history was not read");
            return true;
        }
        if (!Shown("PointHistory")) return false;
        Capture("PointHistory", pointId);
        // "Back" is on the page also when it found no story to tell.
        Engine::GameObject* back = UiVisitor::Find(AppScene::ScreenPath("PointHistory") + "//Back");
        if (!Press(back, "the point history's Back button")) {
            _rec.Note("the PointHistory screen shows no Back button: showed RouteDetails through the screen "
                      "router");
            if (auto* router = _scene.Router()) router->Show("RouteDetails");
            Frame();
        }
        return Shown("RouteDetails");
    }

    // The map of the way to the target, from the AR footer's map button, and
    // back to the AR view with the map's own button.
    void LookAtTheMap(const std::string& target) {
        // Set before trying, so a missing map button is not looked for again on the following
        // frames; the walk makes one attempt in all.
        _mapSeen = true;
        Engine::GameObject* open = UiVisitor::Find(AppScene::ScreenPath("ArSession") + "//ActiveFooter//Map");
        if (!Press(open, "the AR footer's map button")) {
            _rec.Note("the AR screen shows no map button: the map was not looked at");
            return;
        }
        if (!Shown("NavigationMap")) return;
        WaitForTheMap();
        Capture("NavigationMap", "to-" + target);
        Engine::GameObject* back = UiVisitor::Find(AppScene::ScreenPath("NavigationMap") + "//ReturnArBottom");
        if (!Press(back, "the map's ReturnArBottom button")) {
            _rec.Note("the NavigationMap screen shows no ReturnArBottom button: began the AR walk with the AR tab");
            PressTab(ArTab, "the AR tab");
        }
    }

    // Until the map's tiles are in, or MapLoadSeconds at most.
    void WaitForTheMap() {
        Engine::GameObject* view = UiVisitor::Find(AppScene::ScreenPath("NavigationMap") + "//MapView");
        const double until = Now() + MapLoadSeconds;
        // With steps of 0.1 s this is about 50 frames at most. The view is checked for life on
        // each turn because a frame may have removed it; no view or no map component ends the
        // wait, as does a load count of zero.
        while (Now() < until) {
            auto* map = UiVisitor::IsLive(view) ? view->GetComponent<Features::UI::OsmTileMapView>() : nullptr;
            if (!map || map->ActiveTileLoadCount() == 0) break;
            Frame();
        }
        Frame();  // the last tiles drawn
    }

    bool StartArWalk() {
        Engine::GameObject* start = UiVisitor::Find(AppScene::ScreenPath("RouteDetails") + "//StartAR");
        if (!Press(start, "the route details' StartAR button")) {
            _rec.Note("the RouteDetails screen shows no StartAR button: began the AR walk with the AR tab");
            if (!PressTab(ArTab, "the AR tab")) return false;
        }
        if (_scene.ShownScreenId() == "ArDisclosure") {
            Capture("ArDisclosure");
            if (!AcceptDisclosure()) return false;
        }
        if (!Shown("ArSession")) return false;
        Capture("ArSession", "start-check");
        return true;
    }

    bool AcceptDisclosure() {
        Engine::GameObject* proceed = UiVisitor::Find(AppScene::ScreenPath("ArDisclosure") + "//Continue");
        if (Press(proceed, "the AR disclosure's Continue button")) return true;
        return Fail("the AR disclosure page shows no Continue button, and nothing else accepts it");
    }

    // One step per turn, then the first case that applies, so the order of the cases matters. An
    // arrival page comes before the status checks: the last point's page is photographed and
    // confirmed even if the session already reads Completed. The deadline comes after them, so a
    // walk that completes on a late frame still counts.
    bool WalkTheRoute() {
        // Put off again by arrivals, monuments, new targets and the look at the map, so the timed
        // picture fills stretches of 60 simulated seconds without any of them.
        double nextArFrame = Now() + ArFrameEverySeconds;
        // Targets that already have their "to-" picture, so a new route to the same target gives
        // no second one.
        std::set<std::string> headedFor;
        while (true) {
            // Stepping at the top means that each continue below still moves the clock on, and
            // with it the run towards its deadline.
            Frame();
            NavigationSessionController* session = _session.Get();
            if (!session) return Fail("the navigation session controller is gone");
            const std::string shown = _scene.ShownScreenId();

            // The event and the page need not come in the same frame, so the id waits in the queue
            // until PointReached is shown.
            if (!_pendingArrivals.empty() && shown == "PointReached") {
                const std::string pointId = _pendingArrivals.front();
                // pointId is a copy, so it outlives the clearing. One page answers for the whole
                // queue: the first id names the picture and any behind it are dropped.
                _pendingArrivals.clear();
                Capture("PointReached", pointId);
                ConfirmPoint(pointId);
                nextArFrame = Now() + ArFrameEverySeconds;
                continue;
            }
            const auto status = session->Status();
            if (status == NavigationSessionStatus::Completed) {
                _completed = true;
                Frame();  // the completed page of the refresh
                Capture(_scene.ShownScreenId(), "completed");
                return true;
            }
            if (status == NavigationSessionStatus::Error) {
                Frame();
                Capture(_scene.ShownScreenId(), "error");
                return Fail("the session ended with an error: " + FirstLine(session->StatusText()));
            }
            if (Now() > _deadline) {
                Capture(shown, "unfinished");
                return Fail(std::string("the track ended with the route unfinished (") +
                            Features::Navigation::NavigationSessionStatusName(status) + ")");
            }
            if (shown == "ArDisclosure") {  // begun again in a run that never accepted it
                Capture("ArDisclosure");
                if (!AcceptDisclosure()) return false;
                continue;
            }
            if (!CameraViewShown()) {
                // Update() runs here too, but its answer is dropped: a monument is photographed
                // only when the camera view is up, not a page that covers it.
                _lookout.Update();
                continue;
            }
            if (PhotographMonument()) {
                nextArFrame = Now() + ArFrameEverySeconds;
                continue;
            }
            // The route is dereferenced below, so it must exist. Until the start is validated too,
            // no target picture, map look or timed picture is taken.
            if (session->IsStartLocationValidated() && session->CurrentRoute()) {
                const std::string target = session->CurrentRoute()->target.pointId;
                // insert() reports true only for an id not seen before. Each turn does one thing:
                // with a first target A, this turn writes "to-A", a later one opens the map, and
                // the timed pictures can begin after that.
                if (headedFor.insert(target).second) {
                    Capture("ArSession", "to-" + target);
                    nextArFrame = Now() + ArFrameEverySeconds;
                } else if (!_mapSeen) {
                    LookAtTheMap(target);
                    nextArFrame = Now() + ArFrameEverySeconds;
                } else if (Now() >= nextArFrame) {
                    // Counted from the making of this object, not from the start of the AR walk: a
                    // picture 185 s after it is named "3min".
                    Capture("ArSession", Minutes(Now() - _walkStart));
                    nextArFrame = Now() + ArFrameEverySeconds;
                }
            }
        }
    }

    // The monument the phone faces now, if any, on the AR screen.
    bool PhotographMonument() {
        // Update() names the monument, a frame lets the phone turn, the picture is taken, and then
        // Photographed() is called, even if the file could not be written.
        const std::optional<std::string> monument = _lookout.Update();
        if (!monument) return false;
        Frame();  // the phone turned to it
        Capture("ArSession", "ar-" + *monument);
        _lookout.Photographed();
        return true;
    }

    // The AR screen's page over the camera, not one of its pages before the walk is under way.
    bool CameraViewShown() const {
        // The screen id alone is not enough, as the AR screen has other pages under the same id;
        // the active footer tells the camera page from them.
        return _scene.ShownScreenId() == "ArSession" &&
               UiVisitor::Find(AppScene::ScreenPath("ArSession") + "//ActiveFooter") != nullptr;
    }

    void ConfirmPoint(const std::string& pointId) {
        Engine::GameObject* next =
            UiVisitor::Find(AppScene::ScreenPath("PointReached") + "//InspectionExpanded//Next");
        if (Press(next, "the point-reached page's Next button")) return;
        // What the page's buttons do: mark the point visited and begin the AR walk again.
        auto state = NavigationVisitedStateStore::Load(_route->id);
        NavigationVisitedStateStore::MarkVisited(&state, pointId);
        Engine::GameObject* tab = TabObject(ArTab);
        _rec.Note("the PointReached page shows no Next button for " + pointId +
                  ": marked the point visited and ran the AR tab's action");
        // The reason is kept but the walk is not stopped here: the loop in WalkTheRoute goes on
        // and ends by one of its own checks.
        if (!UiVisitor::Click(tab)) Fail("no AR tab to begin the walk again");
        Frame();
    }

    // The two screens are tried independently, so one missing tab does not cost the other. A
    // missing tab reaches Fail(), yet a completed walk stays completed, because _completed is not
    // touched.
    void ClosingScreens() {
        if (PressTab(AchievementsTab, "the achievements tab")) Capture("Achievements");
        if (PressTab(SettingsTab, "the settings tab")) Capture("Settings");
    }

    // --- the visitor's hands --------------------------------------------------

    // A tap as a finger would; a button that is there but hidden or covered is
    // pressed as the tap would once past the hit test, and noted. False when
    // there is no such button.
    bool Press(Engine::GameObject* target, const std::string& what) {
        const UiVisitor::TapResult result = UiVisitor::Tap(target);
        if (result == UiVisitor::TapResult::Tapped) {
            Frame();
            return true;
        }
        // No reason is recorded here: the caller decides whether a missing button has a fallback
        // or ends the visit.
        if (result == UiVisitor::TapResult::Missing || result == UiVisitor::TapResult::NotButton)
            return false;
        _rec.Note(what + " is " + UiVisitor::Describe(result) + " on " + _scene.ShownScreenId() +
                  ": pressed it without the tap");
        if (!UiVisitor::Click(target)) return false;
        Frame();
        return true;
    }

    // The Tab values are child positions, so they must follow the bar's order. With only four
    // children SettingsTab (4) gives null, as does a missing bar.
    Engine::GameObject* TabObject(int index) const {
        Engine::GameObject* tabs = UiVisitor::Find(AppScene::TabsPath);
        if (!tabs || index >= static_cast<int>(tabs->childCount())) return nullptr;
        return tabs->GetChild(static_cast<std::size_t>(index));
    }

    bool PressTab(int index, const std::string& what) {
        if (Press(TabObject(index), what)) return true;
        return Fail(what + " is not in the bottom bar");
    }

    bool Shown(const std::string& screenId) {
        if (_scene.ShownScreenId() == screenId) return true;
        return Fail("expected the " + screenId + " screen, but " + _scene.ShownScreenId() + " is shown");
    }

    // Pictures the app as it stands, without a step. An empty name means that the write failed,
    // which the recorder has noted already, so nothing is logged here.
    void Capture(const std::string& screenId, const std::string& moment = {}) {
        const std::string name = _rec.Capture(screenId, moment);
        if (!name.empty()) Engine::Log::Info("[pexor walk] screenshot " + name);
    }

    // The one place in Walk that steps the runtime, so the frame count and the progress line
    // cannot miss a step.
    void Frame() {
        Engine::Runtime::Step(FrameSeconds);
        ++_frames;
        Progress();
    }

    // Keeps the first reason, since later failures may just follow from it. The result is always
    // false, so that a step can end with return Fail(...).
    bool Fail(const std::string& why) {
        if (_failure.empty()) _failure = why;
        return false;
    }

    // The phone's simulated clock. The waits and the deadline use it, so they do not depend on how
    // fast the computer runs the frames.
    static double Now() { return Engine::Sim::SimulatedPhone::Instance().ElapsedSeconds(); }

    static std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

    // Counts the route's points found in the stored state, so stored ids from outside the route
    // add nothing and a repeated id counts once. The state is loaded afresh on each call.
    int VisitedCount() const {
        const auto state = NavigationVisitedStateStore::Load(_route->id);
        int n = 0;
        for (const auto& p : _route->points)
            if (std::find(state.visitedPointIds.begin(), state.visitedPointIds.end(), p.id) !=
                state.visitedPointIds.end())
                ++n;
        return n;
    }

    // One line on standard error: redrawn in place on a terminal, else once a
    // simulated minute.
    void Progress() {
        const double now = Now();
        const auto wall = std::chrono::steady_clock::now();
        // On a terminal the limit is 200 ms of real time; elsewhere it is 60 simulated seconds.
        // Both marks start at zero, so the first call prints. The test stands before the line is
        // built, which spares the skipped frames a load of the visited state.
        if (_interactive ? wall < _nextProgressWall : now < _nextProgressSim) return;
        _nextProgressWall = wall + std::chrono::milliseconds(200);
        _nextProgressSim = now + 60.0;
        const std::string line =
            Engine::Invariant::Format("pexor walk: {0} s simulated, {1} of {2} points, {3}, {4} screenshots",
                                      {Seconds1(now), VisitedCount(), static_cast<int>(_route->points.size()),
                                       _scene.ShownScreenId(), _rec.Screenshots()});
        // \r goes back to the line's start and \033[K clears to its end, so a shorter text leaves
        // no rest of a longer one. The terminal form writes no newline, hence EndProgress().
        std::fprintf(stderr, _interactive ? "\r%s\033[K" : "%s\n", line.c_str());
        _progressShown = true;
    }

    AppScene& _scene;
    WalkRecorder& _rec;
    Data::RouteRef _route;
    double _deadline;
    double _walkStart = 0;
    Engine::Ref<NavigationSessionController> _session;
    Engine::EventToken _screenToken = 0;
    Engine::EventToken _reachedToken = 0;
    std::vector<std::string> _pendingArrivals;
    MonumentLookout _lookout;
    bool _mapSeen = false;
    bool _completed = false;
    long _frames = 0;
    std::string _failure;
    bool _interactive = false;
    bool _progressShown = false;
    std::chrono::steady_clock::time_point _nextProgressWall{};
    double _nextProgressSim = 0;
};

std::string Join(const std::vector<std::string>& items, const char* separator) {
    std::string joined;
    for (const auto& item : items) joined += (joined.empty() ? "" : separator) + item;
    return joined;
}

}  // namespace

// Returns 2 for options, an environment or a track that cannot be used, 1 for an empty catalogue,
// an unusable output folder or a walk not completed, and 0 for a completed one.
int RunWalkCommand(const std::vector<std::string>& argv) {
    auto valueOptions = WalkValueOptions();
    valueOptions.insert("out");
    Args args(argv, valueOptions);
    std::string error = args.Error();
    std::optional<WalkOptions> options;
    // Each check runs only while error is empty, so the first problem found is the one printed,
    // and options stays empty after any of them.
    if (error.empty() && !args.Positional().empty())
        error = "unexpected argument '" + args.Positional()[0] + "'";
    if (error.empty() && args.GetOr("out", "").empty()) error = "--out DIR is needed";
    if (error.empty()) options = ReadWalkOptions(args, error);
    // Only an absent option gets the 80 m: --start-offset 0 stays 0 and begins at the first point
    // itself.
    if (options && !args.Get("start-offset")) options->startOffsetMeters = DefaultStartOffsetMeters;
    if (!options) {
        std::fprintf(stderr, "pexor walk: %s\n%s", error.c_str(), WalkUsage);
        return 2;
    }
    const auto wallStart = std::chrono::steady_clock::now();
    // Made ahead of the catalogue, because it sets up the assets and the language. It lives to the
    // end of the function and keeps the lock on a --data-dir folder that long.
    WalkEnvironment environment(*options);
    if (!environment.Error().empty()) {
        std::fprintf(stderr, "pexor walk: %s\n", environment.Error().c_str());
        return 2;
    }

    Features::Routes::RouteService catalog(
        std::make_shared<Data::ResourcesRouteCatalogRepository>("Pexor/routes.demo"));
    const std::string wanted = options->routeId.empty()
                                   ? std::string(Features::UI::PexorDemoUiBootstrap::DefaultUiRouteId)
                                   : options->routeId;
    const Data::RouteRef route = catalog.GetRouteOrFirst(wanted);
    if (!route) {
        std::fprintf(stderr, "pexor walk: the route catalogue holds no route\n");
        return 1;
    }
    if (route->id != wanted)
        std::fprintf(stderr, "pexor walk: no route '%s'; walking %s, the catalogue's first\n", wanted.c_str(),
                     route->id.c_str());
    Engine::Sim::Track track;
    if (!BuildWalkTrack(*options, *route, track, error)) {
        std::fprintf(stderr, "pexor walk: %s\n", error.c_str());
        return 2;
    }
    // Read now, because the track is moved into PreparePhone below.
    const double trackSeconds = track.DurationSeconds();

    WalkRecorder recorder(args.GetOr("out", ""));
    if (!recorder.Ok()) {
        std::fprintf(stderr, "pexor walk: %s\n", recorder.Error().c_str());
        return 1;
    }
    // The shell switches the AR session on for the walk, and earth tracking needs it.
    PreparePhone(*options, std::move(track), /*trackingNeedsArSession=*/true);

    // The results outlive the block below, at whose end the walk unsubscribes and then the scene
    // goes, both before the runtime is quit and reset.
    bool completed = false;
    std::string failure;
    long frames = 0;
    int visited = 0;
    {
        AppScene::Options sceneOptions;
        sceneOptions.osrmUrl = options->osrmUrl;
        AppScene scene(sceneOptions);
        auto& phone = Engine::Sim::SimulatedPhone::Instance();
        // A 600 s track begun at clock 0 gives a deadline of 720 s.
        Walk walk(scene, recorder, route, phone.ElapsedSeconds() + trackSeconds + GraceSeconds);
        walk.Run();
        walk.EndProgress();
        completed = walk.completed();
        failure = walk.failure();
        frames = walk.frames();
        visited = walk.visitedCount();
    }
    const double simulated = Engine::Sim::SimulatedPhone::Instance().ElapsedSeconds();
    Engine::Runtime::ApplicationQuit();
    Engine::Runtime::Reset();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    std::string summary;
    summary += "route: " + route->id + " (" + route->title + ")\n";
    summary += "language: " + options->locale + "\n";
    summary += std::string("result: ") + (completed ? "completed" : "not completed: " + failure) + "\n";
    summary += Engine::Invariant::Format("points visited: {0} of {1}\n",
                                         {visited, static_cast<int>(route->points.size())});
    summary += "simulated time: " + Seconds1(simulated) + " s\n";
    summary += "wall time: " + Seconds1(wall) + " s\n";
    summary += Engine::Invariant::Format("frames: {0}\n", {static_cast<long long>(frames)});
    summary += Engine::Invariant::Format("screenshots: {0}\n", {recorder.Screenshots()});
    summary += "screens shown: " + Join(recorder.ScreensShown(), ", ") + "\n";
    // Counts all notes, so a screenshot that could not be written is listed here beside the steps
    // done another way.
    summary += "fallbacks: " +
               (recorder.Notes().empty() ? std::string("none") : std::to_string(recorder.Notes().size())) +
               "\n";
    for (const auto& note : recorder.Notes()) summary += "  - " + note + "\n";
    std::fputs(summary.c_str(), stdout);
    std::fflush(stdout);
    // A summary that cannot be written is only reported; the exit status still tells of the walk
    // alone.
    if (!recorder.WriteSummary(summary)) std::fprintf(stderr, "pexor walk: cannot write summary.txt\n");
    return completed ? 0 : 1;
}

}  // namespace Pexor::App
