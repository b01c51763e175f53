#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/xr/ar_camera_background.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/routing/google_routes_direct_provider.h"

namespace Pexor::Features::AR {

// The diagnostic overlay of debug builds: a text box across the top of the
// screen, drawn with the immediate-mode GUI, listing the graphics back end,
// the selected route, the AR session, camera, geospatial extension and earth
// tracking, the location service and permissions, the route spawner, the
// guidance session and the route provider's last diagnostic, then the last
// captured log lines. The back-quote key shows and hides it. It only reads.
//
// While enabled it captures every warning and error, and those info lines
// that carry one of the markers below (every info line with
// showVerboseInfoLogs), each cut to 180 characters.
class ArRuntimeDebugHud : public Engine::Component {
public:
    static constexpr std::size_t MaxLogTextLength = 180;

    bool visible = true;
    int maxLogEntries = 24;
    bool showVerboseInfoLogs = false;

    // Whether a log line is captured.
    bool ShouldShowLog(std::string_view text, Engine::LogType type) const;
    // The captured lines, oldest first.
    const std::deque<std::string>& CapturedLogs() const { return _logs; }
    // The box text as it is drawn now.
    std::string BuildText();

    // round(screenWidth / 64), halves to even, clamped to 12..16.
    static int FontSizeForScreenWidth(int screenWidth);
    // The engine log's name of a kind of entry: "Log", "Warning" or "Error".
    static const char* LogTypeName(Engine::LogType type);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGUI() override;

private:
    void RefreshReferences();
    void HandleLog(const std::string& text, const std::string& stackTrace, Engine::LogType type);

    std::deque<std::string> _logs;
    std::string _builder;
    Engine::Ref<Engine::XR::ARSession> _arSession;
    Engine::Ref<Engine::XR::ARCameraManager> _cameraManager;
    Engine::Ref<Engine::XR::ARCameraBackground> _cameraBackground;
    Engine::Ref<Engine::XR::AREarthManager> _earthManager;
    Engine::Ref<Engine::XR::ARGeospatialExtension> _geospatialExtension;
    Engine::Ref<GeospatialRouteSpawner> _routeSpawner;
    Engine::Ref<Navigation::NavigationSessionController> _navigationController;
    Engine::Ref<Routes::GoogleRoutesDirectProvider> _routesProvider;
    Engine::EventToken _logToken = 0;
    bool _subscribed = false;
};

}  // namespace Pexor::Features::AR
