/*
 * Turns session state, route choice, stored progress and settings into one notification payload
 * and hands it to Android through the Java bridge. Session events, language and route changes,
 * pause, regained focus and a permission grant all end in Refresh, which rebuilds the payload,
 * compares its JSON with the last one posted, and then posts, skips or cancels. Handlers that need
 * a re-post forget that JSON first. The permission request runs beside this as a delayed routine,
 * and failures to post or cancel are logged, so guidance goes on without the notice.
 */
#include "src/navigation/route_notification_presenter.h"

#include <cstdint>
#include <exception>
#include <utility>

#include "engine/core/log.h"
#include "engine/device/java_bridge.h"
#include "engine/device/java_class.h"
#include "engine/device/java_object.h"
#include "engine/device/permissions.h"
#include "engine/io/json_utility.h"
#include "engine/io/preferences.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "src/catalog/resources_route_catalog_repository.h"
#include "src/catalog/route_selection_state.h"
#include "src/navigation/blank_text.h"
#include "src/navigation/navigation_target_selector.h"
#include "src/navigation/navigation_visited_state_store.h"

namespace Pexor::Features::Navigation {
namespace {

using Data::PexorText;
using Engine::Device::JavaBridge;
using Status = NavigationSessionStatus;

constexpr int LastSdkWithoutNotificationPermission = 32;  // Android 12L
constexpr double PermissionDelaySeconds = 1.0;

// Refresh uses this to end the started walk; BuildPayload checks it again because it is static and
// can be called with any combination of arguments.
bool EndsWalk(Status status) {
    return status == Status::Idle || status == Status::Completed || status == Status::Error;
}

// Android's API level; 0 when the bridge cannot tell, which asks for nothing.
int AndroidSdkInt() {
    try {
        auto version = JavaBridge::FindClass(JavaBridge::BuildVersionClassName);
        return version.GetStaticInt(JavaBridge::SdkIntField);
    } catch (const std::exception&) {
        return 0;
    }
}

// Exceptions are not caught here, so calls belong inside a try block, as in PostNative and
// CancelNative.
Engine::Device::JavaObject CurrentActivity() {
    auto player = JavaBridge::FindClass(JavaBridge::PlayerClassName);
    return player.GetStaticObject(JavaBridge::CurrentActivityField);
}

}  // namespace

RouteNotificationPresenter::~RouteNotificationPresenter() { Unsubscribe(); }

void RouteNotificationPresenter::Initialize(NavigationSessionController* controller) {
    // Whatever an earlier call subscribed is dropped, so no handler runs twice.
    Unsubscribe();
    // Replaced only after Unsubscribe, which needs the previous controller to give back its token.
    _controller = controller;
    _routes = std::make_unique<Routes::RouteService>(
        std::make_shared<Data::ResourcesRouteCatalogRepository>(CatalogResourcePath));
    // The handlers capture this, so they must be gone before the object is; OnDestroy and the
    // destructor both see to that.
    if (controller) _stateToken = controller->StateChanged.Subscribe([this] { Refresh(); });
    _languageToken = Data::PexorLanguageState::LanguageChanged().Subscribe([this] { OnLanguageChanged(); });
    _routeToken = Routes::RouteSelectionState::SelectedRouteChanged().Subscribe(
        [this](const std::string&) { OnSelectedRouteChanged(); });
    // The cancel is unconditional because _noticeShown knows nothing of a notice left by an
    // earlier process, and Refresh alone would leave it up.
    CancelNative();
}

void RouteNotificationPresenter::OnRouteStarted() {
    auto* controller = _controller.Get();
    // Assigned, not just raised: a report without running guidance or a validated start turns the
    // flag off.
    _walkStarted = controller && controller->IsNavigating() && controller->IsStartLocationValidated();
    // Refresh goes first because it fills _currentPayload, without which no permission is
    // requested.
    Refresh();
    RequestPermissionIfNeeded();
}

void RouteNotificationPresenter::RefreshPreferences() {
    Refresh();
    RequestPermissionIfNeeded();
}

void RouteNotificationPresenter::Refresh() {
    auto* controller = _controller.Get();
    if (!controller || !_routes) return;

    const Status status = controller->Status();
    // Once lowered, the flag stays down: if the session goes from Idle back to Active, the notice
    // returns only after another OnRouteStarted.
    if (EndsWalk(status)) _walkStarted = false;

    const Data::RouteRef route = _routes->GetRouteOrFirst(Routes::RouteSelectionState::SelectedRouteId());
    const bool notificationsEnabled = Engine::Preferences::GetInt(PreferenceKey, 1) == 1;
    _currentPayload = BuildPayload(route, status, _walkStarted && controller->IsStartLocationValidated(),
                                   notificationsEnabled, _paused, controller->CurrentTargetName(),
                                   controller->StatusText());

    if (_currentPayload) {
        // A change in any serialized field counts as new content. An empty _lastPayload differs
        // from every string, which is how resetting it forces a post.
        std::string serialized = Engine::JsonUtility::ToJson(*_currentPayload);
        // A failed post leaves the last payload as it was, so the next refresh tries again.
        if (serialized != _lastPayload && PostNative(*_currentPayload)) {
            _lastPayload = std::move(serialized);
            _noticeShown = true;
        }
        return;
    }
    // A route change or regained focus forgets the last payload to force a
    // re-post; the notice it stood for may still be up and must go as well.
    if (_lastPayload || _noticeShown) CancelNative();
    // CancelNative has lowered _noticeShown, so after this reset further refreshes with nothing to
    // show make no bridge calls.
    _lastPayload.reset();
}

std::optional<RouteNoticePayload> RouteNotificationPresenter::BuildPayload(
    const Data::RouteRef& route, NavigationSessionStatus status, bool walkStarted, bool notificationsEnabled,
    bool paused, std::string_view targetName, std::string_view statusText) {
    if (!route || !walkStarted || !notificationsEnabled || route->points.empty() || EndsWalk(status)) {
        return std::nullopt;
    }

    // Progress is read from the store on each build, so a visit shows up once it has been saved.
    const VisitedPointState state = NavigationVisitedStateStore::Load(route->id);
    std::int32_t visited = 0;
    // Counting over the route's points leaves out stored ids the route does not have: ids A, B, X
    // against points A, B, C give 2 of 3.
    for (const auto& point : route->points)
        if (NavigationTargetSelector::IsVisited(&state, point.id)) ++visited;
    const auto total = static_cast<std::int32_t>(route->points.size());
    if (visited == total) return std::nullopt;

    std::string target(targetName);
    bool namesAPoint = false;
    // Names are compared exactly, so a target left over from another route normally matches
    // nothing and gives way to the next unvisited point.
    for (const auto& point : route->points) namesAPoint = namesAPoint || point.name == target;
    if (IsBlankText(target) || target == "-" || !namesAPoint) {
        // Since visited is below total here, at least one point is unvisited and next is not null.
        const Data::PointRef next = NavigationTargetSelector::GetNextUnvisitedPoint(route, &state);
        target = next ? next->name : std::string();
    }

    std::string statusLine;
    // Pause outranks arrival: a walk paused at its target shows the paused text.
    if (paused)
        statusLine = PexorText::T("notification.paused");
    else if (status == Status::Arrived)
        statusLine = PexorText::T("notification.arrived");
    else
        statusLine = std::string(statusText);

    const std::string targetLine = PexorText::F("notification.target", {target});
    RouteNoticePayload payload;
    payload.title = PexorText::T("notification.started");
    payload.routeName = route->title;
    payload.text = route->title + " · " + targetLine;
    payload.expandedText = route->title + "\n" + targetLine + "\n" + statusLine;
    payload.progressText = PexorText::F("notification.progress", {visited, total});
    payload.visited = visited;
    payload.total = total;
    return payload;
}

void RouteNotificationPresenter::RequestPermissionIfNeeded() {
    // A routine that is still waiting blocks a second one, so repeated calls in quick succession
    // lead to a single request.
    if (!_currentPayload || _permissionAttempted || _permissionRoutine.IsRunning()) return;
    if (Engine::Device::Permissions::IsGranted(PermissionName)) return;
    // An unknown level of 0 stops here like 32 does; 33 goes on to ask.
    if (AndroidSdkInt() <= LastSdkWithoutNotificationPermission) return;
    _permissionRoutine = StartRoutine(RequestPermission());
}

Engine::Routine RouteNotificationPresenter::RequestPermission() {
    co_await Engine::WaitForSecondsRealtime(PermissionDelaySeconds);
    // OnApplicationFocus keeps this flag up to date, so the request is held back while the app is
    // out of focus.
    co_await Engine::WaitUntil([this] { return _focused; });
    // Dropped before the checks, so neither way out leaves the member holding this routine's
    // handle.
    _permissionRoutine = {};

    // The walk may have ended, or the notice gone, while the routine waited;
    // then nothing is asked and a later start may try again.
    if (!_walkStarted || !_currentPayload) co_return;
    // Set before the request and not in a callback, so a refusal or a dialog left unanswered also
    // uses up the one attempt.
    _permissionAttempted = true;

    // An answer can arrive after this component is gone, so the callbacks hold a Ref and test it
    // instead of capturing this.
    Engine::Ref<RouteNotificationPresenter> self(this);
    Engine::Device::PermissionCallbacks callbacks;
    callbacks.granted = [self](const std::string&) {
        auto* presenter = self.Get();
        if (!presenter) return;
        // A post made before the grant may have been recorded as shown; without this reset the
        // refresh would find the same JSON and skip it.
        presenter->_lastPayload.reset();
        presenter->Refresh();
    };
    callbacks.denied = [self](const std::string&) {
        if (!self.Get()) return;
        Engine::Log::Info("[Pexor] Route notification permission denied; navigation remains available.");
    };
    Engine::Device::Permissions::Request(PermissionName, std::move(callbacks));
}

bool RouteNotificationPresenter::PostNative(const RouteNoticePayload& payload) {
    // Every bridge handle is released when it goes out of scope, also on failure.
    try {
        auto activity = CurrentActivity();
        auto notifications = JavaBridge::FindClass(NotificationClassName);
        // The arguments go by position and must keep the order of the Java method's parameters;
        // two swapped strings would have the same type and show up only on screen.
        return notifications.CallStaticBool("show", activity, PexorText::T("notification.channel"),
                                            payload.title, payload.text, payload.expandedText,
                                            payload.progressText, std::int32_t{payload.visited},
                                            std::int32_t{payload.total});
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("[Pexor] Cannot display route notification: ") + e.what());
        return false;
    }
}

void RouteNotificationPresenter::CancelNative() {
    // Lowered before the bridge call, so a failed cancel is logged once and not repeated by every
    // later refresh.
    _noticeShown = false;
    try {
        auto activity = CurrentActivity();
        auto notifications = JavaBridge::FindClass(NotificationClassName);
        notifications.CallStaticVoid("cancel", activity);
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string("[Pexor] Cannot remove route notification: ") + e.what());
    }
}

void RouteNotificationPresenter::OnLanguageChanged() {
    // Reloading comes first so that the payload is built from the new catalogue. _lastPayload can
    // stay, since changed texts alter the JSON and that alone causes a post.
    if (_routes) _routes->Reload();
    Refresh();
}

void RouteNotificationPresenter::OnSelectedRouteChanged() {
    _lastPayload.reset();
    Refresh();
}

void RouteNotificationPresenter::OnApplicationPause(bool paused) {
    // The flag feeds the status line, so a change normally alters the JSON and the notice is
    // posted again.
    _paused = paused;
    Refresh();
}

void RouteNotificationPresenter::OnApplicationFocus(bool focused) {
    _focused = focused;
    // Losing focus only records the flag. Regaining it forces a re-post, which brings back a
    // notice removed in the meantime.
    if (!focused) return;
    _lastPayload.reset();
    Refresh();
}

void RouteNotificationPresenter::OnApplicationQuit() {
    // Lowered before the cancel, so a late refresh cannot put the notice up again.
    _walkStarted = false;
    CancelNative();
}

void RouteNotificationPresenter::OnDestroy() {
    // Unsubscribing first keeps a session, language or route event from posting after the cancel.
    Unsubscribe();
    CancelNative();
}

void RouteNotificationPresenter::Unsubscribe() {
    // If the controller is already gone, its token is simply dropped. A token of 0 means no
    // subscription, so a second call, such as the destructor's after OnDestroy, does nothing.
    if (auto* controller = _controller.Get(); controller && _stateToken)
        controller->StateChanged.Unsubscribe(_stateToken);
    if (_languageToken) Data::PexorLanguageState::LanguageChanged().Unsubscribe(_languageToken);
    if (_routeToken) Routes::RouteSelectionState::SelectedRouteChanged().Unsubscribe(_routeToken);
    _stateToken = _languageToken = _routeToken = 0;
}

}  // namespace Pexor::Features::Navigation
