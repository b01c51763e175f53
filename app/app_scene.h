#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/ui/rect.h"

namespace Engine {
class GameObject;
}
namespace Pexor::Features::AR {
class GeospatialRouteSpawner;
}
namespace Pexor::Features::Navigation {
class NavigationSessionController;
}
namespace Pexor::Features::UI {
class PexorDemoUiBootstrap;
class ScreenRouter;
}  // namespace Pexor::Features::UI

namespace Pexor::App {

// The app's scene as the phone starts it: the screen with its safe area, the
// AR session objects (switched off until a walk needs them), the AR route
// spawner, the main camera and last the app shell, which finds the others by
// type at its creation and adds the session controller, the notification
// presenter, the screen router and the rest to its own object.
//
// Scene objects, top level, in creation order:
//   "AR Session"              AR session, geospatial extension
//   "XR Origin"               AR earth manager, AR anchor manager
//     "Main Camera"           camera (tagged main), AR camera manager, AR camera background
//   "GeospatialRouteSpawner"  the AR route spawner
//   "App"                     the app shell
class AppScene {
public:
    // 2 pixels a reference unit of the 390 x 844 canvas.
    static constexpr int DefaultWidth = 780;
    static constexpr int DefaultHeight = 1688;

    struct Options {
        int width = DefaultWidth;
        int height = DefaultHeight;
        // Pixels from the bottom-left corner, y up; none: DefaultSafeArea.
        std::optional<Engine::UI::Rect> safeArea;
        // The route the shell selects at start-up; empty: the shell's default.
        std::string defaultRouteId;
        // The OSRM foot-routing service the route provider asks (its base
        // URL), with no second service; none: the provider's own services.
        std::optional<std::string> osrmUrl;
    };

    // A phone's status bar at the top and its gesture bar at the bottom:
    // 24 and 16 reference units high at the screen's canvas scale.
    static Engine::UI::Rect DefaultSafeArea(int width, int height);

    // Builds the scene into the engine's (empty) scene and runs the first
    // frame, so every component has started.
    explicit AppScene(const Options& options);

    Features::UI::PexorDemoUiBootstrap* Shell() const;
    Engine::GameObject* ShellObject() const;
    Features::UI::ScreenRouter* Router() const;
    Features::Navigation::NavigationSessionController* Session() const;
    Features::AR::GeospatialRouteSpawner* Spawner() const;
    // The screen the router shows; "" before the first.
    std::string ShownScreenId() const;

    // The shell's ten screens, in the order it makes them.
    static constexpr std::array<std::string_view, 10> ScreenIds{
        "Home",         "Routes",        "RouteDetails", "PointHistory", "ArSession",
        "ArDisclosure", "NavigationMap", "PointReached", "Achievements", "Settings"};
    static bool IsScreenId(std::string_view id);

    // Paths of the shell's objects, for a visitor looking for them.
    static constexpr const char* ShellPath = "App";
    static constexpr const char* CanvasPath = "App/PexorCanvas";
    static std::string ScreenPath(const std::string& screenId);  // the screen's root
    static constexpr const char* TabsPath = "App/PexorCanvas/SafeArea/BottomNav/Controls";

private:
    Engine::Ref<Features::UI::PexorDemoUiBootstrap> _shell;
    Engine::Ref<Features::AR::GeospatialRouteSpawner> _spawner;
};

}  // namespace Pexor::App
