#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/catalog/navigation_session_status.h"
#include "src/catalog/route_definition.h"
#include "src/catalog/route_service.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/route_notice_payload.h"

namespace Pexor::Features::Navigation {

// Keeps the one ongoing Android route notification in step with the guidance
// session while a walk is under way: the route's title, the current target,
// a status line and the visit progress. The app shell initialises it with the
// session controller and tells it when a walk has started and when the
// notifications setting changed. It rebuilds its notice on every state
// change of the session, posts it only when its content changed, and cancels
// it once the walk is over.
//
// The notice is shown while all of these hold: a walk was reported started
// while guidance ran with a validated start, and no refresh has seen Idle,
// Completed or Error since; the start is still validated; the notifications
// preference is exactly 1 (missing reads as 1); the session is Loading,
// Active or Arrived; the selected route has an unvisited point.
//
// On Android 13 and later the notification permission is asked for at most
// once per run of the app, during a started walk with a notice to show; a
// refusal is only logged.
class RouteNotificationPresenter : public Engine::Component {
public:
    static constexpr const char* PreferenceKey = "pexor.settings.notifications";

    ~RouteNotificationPresenter() override;

    // Follows the controller (instead of any earlier one), listens to the
    // language and the route selection, and removes a route notification left
    // from an earlier run.
    void Initialize(NavigationSessionController* controller);
    // The app shell's report that the walk's start location was validated.
    void OnRouteStarted();
    // Called after the notifications setting was toggled.
    void RefreshPreferences();

    // The payload of the last refresh; none when nothing is to be shown.
    const std::optional<RouteNoticePayload>& CurrentPayload() const { return _currentPayload; }

    // The notice for a route in a session state, or none when there is
    // nothing to show. A target name that is blank, "-" or no point's name
    // gives way to the route's next unvisited point.
    static std::optional<RouteNoticePayload> BuildPayload(const Data::RouteRef& route,
                                                          NavigationSessionStatus status, bool walkStarted,
                                                          bool notificationsEnabled, bool paused,
                                                          std::string_view targetName,
                                                          std::string_view statusText);

protected:
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static constexpr const char* PermissionName = "android.permission.POST_NOTIFICATIONS";
    static constexpr const char* NotificationClassName = "com.pexor.notifications.RouteNotification";
    static constexpr const char* CatalogResourcePath = "Pexor/routes.demo";

    void Refresh();
    void RequestPermissionIfNeeded();
    Engine::Routine RequestPermission();
    bool PostNative(const RouteNoticePayload& payload);
    void CancelNative();
    void OnLanguageChanged();
    void OnSelectedRouteChanged();
    void Unsubscribe();

    Engine::Ref<NavigationSessionController> _controller;
    std::unique_ptr<Routes::RouteService> _routes;
    bool _walkStarted = false;
    bool _paused = false;
    // The engine tells components of focus changes only; a run starts focused.
    bool _focused = true;
    bool _permissionAttempted = false;
    std::optional<std::string> _lastPayload;  // serialized form of what was posted; none to re-post
    bool _noticeShown = false;                // a post succeeded and no cancel followed
    Engine::RoutineHandle _permissionRoutine;
    std::optional<RouteNoticePayload> _currentPayload;

    Engine::EventToken _stateToken = 0;
    Engine::EventToken _languageToken = 0;
    Engine::EventToken _routeToken = 0;
};

}  // namespace Pexor::Features::Navigation
