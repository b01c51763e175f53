#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/device/java_bridge.h"
#include "engine/device/java_class_definition.h"
#include "engine/device/notification_tray.h"
#include "engine/device/permissions.h"
#include "engine/device/route_notification_class.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "engine/sim/simulated_phone.h"
#include "engine/xr/ar_earth_manager.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/route_selection_state.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/navigation/route_notification_presenter.h"

namespace NotificationTest {

using Engine::Device::JavaType;
using Engine::Device::JavaValue;
using Pexor::Features::Navigation::NavigationSessionController;
using Pexor::Features::Navigation::NavigationSessionStatus;
using Pexor::Features::Navigation::RouteNotificationPresenter;

// Places of the test catalogue's first route ("kazan-20-kremlin": gate,
// mosque, tower, in that order).
inline const Engine::Sim::GeoCoordinate NearGate{55.7977, 49.1063, 60.0};  // about 145 m south of it
inline const Engine::Sim::GeoCoordinate AtGate{55.7990, 49.1063, 60.0};
inline const Engine::Sim::GeoCoordinate FarAway{57.0, 49.1063, 60.0};  // well beyond 100 km

// One call of the Android side's "show".
struct ShowCall {
    bool activity = false;  // a non-null activity came first
    std::string channel, title, text, expandedText, progressText;
    int visited = 0;
    int total = 0;
};

// Takes the place of the Android-side route notification class and records
// what is asked of it; "show" answers with showResult. The runtime's reset
// puts the platform's own class back.
class NotificationRecorder {
public:
    struct State {
        std::vector<ShowCall> shows;
        int cancels = 0;
        bool showResult = true;
    };

    NotificationRecorder() : _state(std::make_shared<State>()) {
        Engine::Device::JavaClassDefinition d;
        d.name = Engine::Device::RouteNotificationClass::ClassName;
        auto state = _state;
        d.staticMethods["show"] = {
            JavaType::Boolean,
            {JavaType::Object, JavaType::String, JavaType::String, JavaType::String, JavaType::String,
             JavaType::String, JavaType::Int, JavaType::Int},
            [state](const std::vector<JavaValue>& a) -> JavaValue {
                state->shows.push_back({!a[0].IsNull(), a[1].AsString(), a[2].AsString(), a[3].AsString(),
                                        a[4].AsString(), a[5].AsString(), a[6].AsInt(), a[7].AsInt()});
                return state->showResult;
            }};
        d.staticMethods["cancel"] = {
            JavaType::Void, {JavaType::Object}, [state](const std::vector<JavaValue>&) {
                ++state->cancels;
                return JavaValue();
            }};
        Engine::Device::JavaBridge::RegisterClass(std::move(d));
    }

    const std::vector<ShowCall>& Shows() const { return _state->shows; }
    int ShowCount() const { return static_cast<int>(_state->shows.size()); }
    int Cancels() const { return _state->cancels; }
    void SetShowResult(bool result) { _state->showResult = result; }

private:
    std::shared_ptr<State> _state;
};

// The app's object with a session controller and the presenter initialised
// with it, an AR earth manager, and the simulated phone near the first route
// point with earth tracking, fine location and (unless a test says
// otherwise) the notification permission granted. Like the app shell, the
// scene tells the presenter that the walk started whenever the controller
// validates the start, while reportStarts is set.
class RouteNotificationScene : public ::testing::Test {
public:
    void SetUp() override {
        Engine::Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/notification");
        Pexor::Features::Routes::RouteSelectionState::ResetForTests();
        auto& phone = Phone();
        phone.SetTrackingRequiresArSession(false);
        phone.SetLocationStartDelaySeconds(0.0);
        phone.SetPermissionGranted(Engine::Device::Permissions::FineLocation, true);
        phone.SetPermissionGranted(Engine::Device::Permissions::PostNotifications, true);
        phone.SetPosition(NearGate);
    }
    void TearDown() override {
        Engine::Runtime::Reset();
        Pexor::Features::Routes::RouteSelectionState::ResetForTests();
        Engine::Resources::SetRoot({});
    }

    static Engine::Sim::SimulatedPhone& Phone() { return Engine::Sim::SimulatedPhone::Instance(); }

    void Build() {
        Engine::GameObject::Create("AR Session Origin")->AddComponent<Engine::XR::AREarthManager>();
        app = Engine::GameObject::Create("App");
        controller = app->AddComponent<NavigationSessionController>();
        presenter = app->AddComponent<RouteNotificationPresenter>();
        presenter->Initialize(controller);
        controller->StartLocationValidated.Subscribe([this] {
            ++starts;
            if (reportStarts) presenter->OnRouteStarted();
        });
    }

    // Starts guidance and runs frames until the session is active.
    void StartWalk() {
        controller->StartGuidanceToNextPoi();
        ASSERT_TRUE(Engine::Runtime::RunUntil(
            [this] { return controller->Status() == NavigationSessionStatus::Active; }, 10.0, FrameSeconds))
            << controller->StatusText();
    }
    void RunUntilStatus(NavigationSessionStatus status) {
        ASSERT_TRUE(
            Engine::Runtime::RunUntil([&] { return controller->Status() == status; }, 10.0, FrameSeconds))
            << controller->StatusText();
    }
    static void RunSeconds(double seconds) { Engine::Runtime::Run(seconds, FrameSeconds); }
    // About n guidance ticks.
    static void RunTicks(int n) { RunSeconds(0.75 * n); }

    static std::optional<Engine::Device::NotificationTray::Notification> Shown() {
        return Engine::Device::NotificationTray::Find(Engine::Device::RouteNotificationClass::NotificationId);
    }
    static void MarkVisited(const std::string& routeId, const std::string& pointId) {
        auto state = Pexor::Features::Navigation::NavigationVisitedStateStore::Load(routeId);
        Pexor::Features::Navigation::NavigationVisitedStateStore::MarkVisited(&state, pointId);
    }

    static constexpr double FrameSeconds = 0.05;

    Engine::GameObject* app = nullptr;
    NavigationSessionController* controller = nullptr;
    RouteNotificationPresenter* presenter = nullptr;
    bool reportStarts = true;
    int starts = 0;
};

}  // namespace NotificationTest
