// pexor screen: one screen of the app, as the phone would show it, to a PNG
// (and its texts to JSON).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/app_environment.h"
#include "app/app_scene.h"
#include "app/args.h"
#include "app/commands.h"
#include "app/ui_visitor.h"
#include "app/walk_setup.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/frame_renderer.h"
#include "engine/sim/simulated_phone.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_service.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"
#include "src/ui/screen_router.h"

namespace Pexor::App {

namespace {

const char* ScreenUsage =
    "usage: pexor screen SCREEN_ID [--lang ru|tt] [--size WxH] [--safe-area X,Y,W,H]\n"
    "                    [--visited ROUTE:POINT,...] [--select ROUTE_ID] --out FILE.png [--texts FILE.json]\n"
    "  SCREEN_ID   Home, Routes, RouteDetails, PointHistory, ArSession, ArDisclosure, NavigationMap,\n"
    "              PointReached, Achievements or Settings\n"
    "  --size      screen in pixels (default 780x1688: 2 pixels a unit of the 390 x 844 canvas)\n"
    "  --safe-area the part free of status and gesture bars, in pixels from the bottom-left corner\n"
    "              (default: 24 units at the top and 16 at the bottom)\n"
    "  --visited   points stored as visited before the app starts\n"
    "  --select    the route selected at start-up (default kazan-20-kremlin)\n"
    "  --texts     every visible text with its object path, rectangle (units from the top left),\n"
    "              font size, bold and colour\n"
    "  --osrm-url  the OSRM route service the session asks, instead of the public ones\n";

constexpr double FrameSeconds = 1.0 / 30.0;
// Simulated time given to the map before its picture is taken; at FrameSeconds a step this is
// about 150 frames.
constexpr double MapLoadSeconds = 5.0;

// Prints the message and the usage and hands back exit code 2, so an argument check can end the
// command with "return Fail(...)".
int Fail(const std::string& message) {
    std::fprintf(stderr, "pexor screen: %s\n%s", message.c_str(), ScreenUsage);
    return 2;
}

// Splits at the first "x": "780x1688" gives 780 and 1688. Text without an "x", a side with a
// fraction such as "780.5", or one outside 64 to 8192 gives nullopt.
std::optional<std::pair<int, int>> ParseSize(const std::string& text) {
    const auto x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    auto w = Args::ParseDouble(text.substr(0, x));
    auto h = Args::ParseDouble(text.substr(x + 1));
    // The range test comes before the casts below, so the conversion to int cannot overflow. An
    // unparsed side and a NaN fail here as well.
    auto whole = [](const std::optional<double>& v) {
        return v && *v == std::floor(*v) && *v >= 64 && *v <= 8192;
    };
    if (!whole(w) || !whole(h)) return std::nullopt;
    return std::make_pair(static_cast<int>(*w), static_cast<int>(*h));
}

// Reads four numbers measured from the bottom-left corner and accepts them only if the rectangle
// lies within width by height. On a 780x1688 screen "0,32,780,1608" passes, as 32 + 1608 = 1640
// leaves 48 pixels at the top; "0,32,780,1700" reaches 1732 and is refused.
std::optional<Engine::UI::Rect> ParseSafeArea(const std::string& text, int width, int height) {
    std::vector<double> values;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        auto v = Args::ParseDouble(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!v) return std::nullopt;
        values.push_back(*v);
        // The piece after the last comma is parsed before the loop ends, so text without a comma
        // still yields one value and is then refused by the count of four.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (values.size() != 4) return std::nullopt;
    const double x = values[0], y = values[1], w = values[2], h = values[3];
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) return std::nullopt;
    return Engine::UI::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                            static_cast<float>(h));
}

struct Visit {
    std::string routeId;
    std::string pointId;
};

// Splits at commas, then each item at its first colon, so a point id may itself hold colons. One
// malformed item refuses the whole text; duplicates are kept in the order given.
std::optional<std::vector<Visit>> ParseVisited(const std::string& text) {
    std::vector<Visit> visits;
    std::size_t start = 0;
    // The "<=" lets an empty last item through to the colon test. For "a:1," the second round
    // starts at 4, the text's size, finds an empty item and returns nullopt; an empty text is
    // refused the same way. After a good last item start is size + 1, which ends the loop.
    while (start <= text.size()) {
        auto comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        const std::string item = text.substr(start, comma - start);
        const auto colon = item.find(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == item.size()) return std::nullopt;
        visits.push_back({item.substr(0, colon), item.substr(colon + 1)});
        start = comma + 1;
    }
    return visits;
}

// The result points into the list, so it is valid only as long as the caller holds that list. A
// null list and an unknown id both give null, and of two routes with one id the first is returned.
const Data::RouteDefinition* FindRoute(const Data::RouteListRef& routes, const std::string& id) {
    if (!routes) return nullptr;
    for (const auto& r : *routes)
        if (r.id == id) return &r;
    return nullptr;
}

// The point a visitor looking at a route's timeline would open: the first
// that is not visited yet, or the first.
const Data::RoutePointDefinition* PointToOpen(const Data::RouteDefinition& route) {
    if (route.points.empty()) return nullptr;
    const auto state = Features::Navigation::NavigationVisitedStateStore::Load(route.id);
    // Points are tried in route order: with a, b and c on the route and a and b in the stored
    // state, c is returned. A route whose points are all stored falls through to its first point.
    for (const auto& p : route.points) {
        if (std::find(state.visitedPointIds.begin(), state.visitedPointIds.end(), p.id) ==
            state.visitedPointIds.end())
            return &p;
    }
    return &route.points.front();
}

// Writes red, green, blue and alpha as two hex digits each: (1, 0.5, 0, 1) becomes #FF8000FF,
// since 0.5 * 255 = 127.5 rounds to 128. Clamping keeps each part within two digits, so the nine
// characters and the terminator fill the buffer exactly.
std::string HexColor(const Engine::UI::Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    char buffer[10];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buffer;
}

// A null canvas gives a document with an empty text list rather than a failure. The ordered JSON
// type keeps the keys in the order written here.
nlohmann::ordered_json TextsJson(const std::string& screenId, const Engine::UI::Canvas* canvas) {
    nlohmann::ordered_json texts = nlohmann::ordered_json::array();
    if (canvas) {
        for (const auto& t : UiVisitor::VisibleTexts(*canvas)) {
            // Multiplying by a double literal does the rounding in double precision, so 12.3456f
            // is written as 12.35 without the long tail of a float.
            auto round2 = [](float v) { return std::round(v * 100.0) / 100.0; };
            texts.push_back({{"path", t.path},
                             {"text", t.text},
                             {"rect",
                              {{"x", round2(t.rect.x)},
                               {"y", round2(t.rect.y)},
                               {"width", round2(t.rect.width)},
                               {"height", round2(t.rect.height)}}},
                             {"fontSize", t.fontSize},
                             {"bold", t.bold},
                             {"color", HexColor(t.color)},
                             {"cut", t.cut},
                             {"shortened", t.shortened},
                             {"overflows", t.overflows},
                             {"missingGlyphs", t.missingGlyphs}});
        }
    }
    // The JSON library turns a braced list into an object when each element is a pair that starts
    // with a string; an element of another shape would make it an array.
    return {{"screen", screenId},
            {"width", Engine::UI::Screen::width()},
            {"height", Engine::UI::Screen::height()},
            {"texts", texts}};
}

// Opens the screen from the route details as a visitor would (a timeline row
// for a point's history, the map button for the map); when that button is
// not there, the router shows the screen as it is.
void OpenFromRouteDetails(AppScene& scene, const std::string& screenId, const std::string& buttonPath) {
    Features::UI::ScreenRouter* router = scene.Router();
    router->Show("RouteDetails");
    // The details screen gets one frame before the button is looked up, so work due in that frame
    // is done by the time the path is searched.
    Engine::Runtime::Step(FrameSeconds);
    // Find gives null when no object or several match, and Tap reports that as Missing, so an
    // unclear path also ends in the fallback below.
    Engine::GameObject* button = UiVisitor::Find(AppScene::ScreenPath("RouteDetails") + "//" + buttonPath);
    const auto result = UiVisitor::Tap(button);
    // Any result but a real tap leads to the router. This is a note and not an error: the exit
    // code is unaffected and the picture is still taken.
    if (result != UiVisitor::TapResult::Tapped) {
        std::fprintf(stderr, "pexor screen: note: the route details' %s is %s; %s is shown as it stands\n",
                     buttonPath.c_str(), UiVisitor::Describe(result), screenId.c_str());
        router->Show(screenId);
    }
}

}  // namespace

// Runs in a fixed order: check the arguments, set up the environment, check the ids against the
// catalogue, place the phone, build the scene, open the screen, write the files, shut the runtime
// down. Mistakes in the arguments return 2 before a scene exists; a missing router or an
// unwritable file returns 1.
int RunScreenCommand(const std::vector<std::string>& argv) {
    Args args(argv, {"lang", "size", "safe-area", "visited", "select", "out", "texts", "osrm-url"});
    if (!args.Error().empty()) return Fail(args.Error());
    if (args.Positional().size() != 1)
        return Fail(args.Positional().empty() ? "which screen?" : "one screen at a time");
    const std::string screenId = args.Positional()[0];
    if (!AppScene::IsScreenId(screenId)) {
        std::fprintf(stderr, "pexor screen: unknown screen '%s'\n%s", screenId.c_str(), ScreenUsage);
        return 2;
    }
    const auto locale = LocaleFromLang(args.GetOr("lang", "ru"));
    if (!locale) return Fail("--lang must be ru or tt");
    const auto out = args.Get("out");
    if (!out || out->empty()) return Fail("--out FILE.png is needed");
    AppScene::Options sceneOptions;
    if (auto url = args.Get("osrm-url")) sceneOptions.osrmUrl = *url;
    if (auto size = args.Get("size")) {
        auto parsed = ParseSize(*size);
        if (!parsed) return Fail("--size must be WIDTHxHEIGHT in whole pixels, 64 to 8192 each");
        sceneOptions.width = parsed->first;
        sceneOptions.height = parsed->second;
    }
    // Read after --size, because the rectangle is checked against the final width and height; in
    // the other order it would be measured against the defaults.
    if (auto safe = args.Get("safe-area")) {
        sceneOptions.safeArea = ParseSafeArea(*safe, sceneOptions.width, sceneOptions.height);
        if (!sceneOptions.safeArea) return Fail("--safe-area must be X,Y,W,H in pixels inside the screen");
    }
    std::vector<Visit> visits;
    if (auto visited = args.Get("visited")) {
        auto parsed = ParseVisited(*visited);
        if (!parsed) return Fail("--visited must be ROUTE:POINT pairs joined by commas");
        visits = *parsed;
    }

    // A scratch data folder of its own: never locked, so the set-up cannot fail.
    WalkOptions environmentOptions;
    // The language is the one option passed on; the other walk options keep their defaults.
    environmentOptions.locale = *locale;
    const WalkEnvironment environment(environmentOptions);

    // The ids are the same in both languages; unknown ones are the caller's mistake.
    Features::Routes::RouteService catalog(
        std::make_shared<Data::ResourcesRouteCatalogRepository>("Pexor/routes.demo"));
    const Data::RouteListRef routes = catalog.GetAllRoutes();
    // If the catalogue could not be read, FindRoute gets a null list and any id given here is
    // reported as unknown. Without --select the default id stays as the scene options define it.
    if (auto select = args.Get("select")) {
        if (!FindRoute(routes, *select)) return Fail("--select: no route '" + *select + "' in the catalogue");
        sceneOptions.defaultRouteId = *select;
    }
    // All pairs are checked before the next loop marks the first one, so a mistake in the last
    // pair does not leave the earlier ones applied.
    for (const Visit& v : visits) {
        const Data::RouteDefinition* route = FindRoute(routes, v.routeId);
        if (!route) return Fail("--visited: no route '" + v.routeId + "' in the catalogue");
        if (std::none_of(route->points.begin(), route->points.end(),
                         [&](const auto& p) { return p.id == v.pointId; }))
            return Fail("--visited: route '" + v.routeId + "' has no point '" + v.pointId + "'");
    }
    for (const Visit& v : visits) {
        auto state = Features::Navigation::NavigationVisitedStateStore::Load(v.routeId);
        Features::Navigation::NavigationVisitedStateStore::MarkVisited(&state, v.pointId);
    }

    // The visitor stands at the start of the selected route.
    const Data::RouteRef selected = catalog.GetRouteOrFirst(
        sceneOptions.defaultRouteId.empty() ? Features::UI::PexorDemoUiBootstrap::DefaultUiRouteId
                                            : sceneOptions.defaultRouteId);
    // The position is set before the scene is built, so the app starts with the phone already
    // there. With no route, or a route without points, the phone keeps the position it had.
    if (selected && !selected->points.empty()) {
        const Data::GeoPoint& g = selected->points.front().geo;
        Engine::Sim::SimulatedPhone::Instance().SetPosition({g.latitude, g.longitude, g.altitude});
    }

    Engine::LogCapture quiet;  // the engine's lines are not this command's output
    int status = 0;
    {
        // The enclosing block ends the scene's life before the runtime is quit and reset below.
        // The renderer and the image are declared later in it and so are destroyed before the
        // scene.
        AppScene scene(sceneOptions);
        if (!scene.Router()) {
            std::fprintf(stderr, "pexor screen: the app shell made no screen router\n");
            status = 1;
        } else {
            if (screenId == "PointHistory") {
                // Without a route or a point the name is just "PointRow_"; if no such row exists,
                // the helper falls back to showing the screen directly.
                const Data::RoutePointDefinition* point = selected ? PointToOpen(*selected) : nullptr;
                OpenFromRouteDetails(scene, screenId, "PointRow_" + (point ? point->id : std::string()));
            } else if (screenId == "NavigationMap") {
                OpenFromRouteDetails(scene, screenId, "OpenMap");
                // The map is given this extra simulated time; the other screens get just the
                // single frame below before they are drawn.
                Engine::Runtime::Run(MapLoadSeconds, FrameSeconds);
            } else {
                scene.Router()->Show(screenId);
            }
            // The old content of rebuilt screens goes at the end of a frame.
            Engine::Runtime::Step(FrameSeconds);

            Engine::Render::FrameRenderer renderer;
            const Engine::Render::Image frame = renderer.Render();
            if (!frame.WritePng(*out)) {
                std::fprintf(stderr, "pexor screen: cannot write %s\n", out->c_str());
                status = 1;
            }
            // The texts are written only after the picture was, so a failed PNG does not leave a
            // new JSON file beside it.
            if (auto textsPath = args.Get("texts"); textsPath && status == 0) {
                // A canvas that cannot be found is passed on as null, and the file is still
                // written, with no texts.
                Engine::GameObject* canvasObject = UiVisitor::Find(AppScene::CanvasPath);
                auto* canvas = canvasObject ? canvasObject->GetComponent<Engine::UI::Canvas>() : nullptr;
                std::ofstream file(*textsPath, std::ios::binary | std::ios::trunc);
                // The id comes from the scene and not from the argument, so the file names the
                // screen the scene reports as shown.
                file << TextsJson(scene.ShownScreenId(), canvas).dump(2) << "\n";
                // A stream that failed to open stays failed through the writes, so this one test
                // covers both opening and writing.
                if (!file) {
                    std::fprintf(stderr, "pexor screen: cannot write %s\n", textsPath->c_str());
                    status = 1;
                }
            }
        }
    }
    Engine::Runtime::ApplicationQuit();
    Engine::Runtime::Reset();
    // Read after the shutdown while the capture is still alive, so warnings and errors logged
    // during the shutdown are reported too. Info lines are dropped.
    for (const auto& entry : quiet.Entries())
        if (entry.type != Engine::LogType::Info)
            std::fprintf(stderr, "%s: %s\n", Engine::LogTypeName(entry.type), entry.message.c_str());
    return status;
}

}  // namespace Pexor::App
