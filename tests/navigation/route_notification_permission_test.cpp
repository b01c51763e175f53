/*
 * Follows the request for the notification permission from the start of a walk to its answer. The
 * presenter waits about a second, needs the app in focus and a notice to show, and asks at most
 * once in a run of the app, from API level 33 on. Each test picks the SDK level first, starts a
 * walk and lets simulated time pass, then compares the request count. A refusal does not stop
 * guidance.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/device/device_profile.h"
#include "route_notification_scene.h"

namespace NotificationTest {
namespace {

using Engine::Device::DeviceProfile;
using Engine::Device::PermissionAnswer;
using Engine::Device::Permissions;

constexpr const char* Denied = "[Pexor] Route notification permission denied; navigation remains available.";

// The notification permission not yet granted, on an Android version of the test's choice.
class RouteNotificationPermission : public RouteNotificationScene {
public:
    void SetUp() override {
        // The base grants this permission, so it has to run first; the other way round the tests
        // would start with it granted.
        RouteNotificationScene::SetUp();
        Phone().SetPermissionGranted(Permissions::PostNotifications, false);
    }
    static int Requests() { return Permissions::RequestCount(Permissions::PostNotifications); }
    // Starts guidance and runs until the walk has been reported started.
    void BeginWalk() {
        // Counting from the current value lets the helper serve a second walk, whose wait would
        // otherwise end on the first one's start.
        const int before = starts;
        controller->StartGuidanceToNextPoi();
        ASSERT_TRUE(Engine::Runtime::RunUntil([&] { return starts > before; }, 5.0, FrameSeconds));
    }
    void StopAndBeginAgain() {
        controller->StopGuidance();
        BeginWalk();
    }
};

TEST_F(RouteNotificationPermission, BelowAndroidThirteenNothingIsAsked) {
    // The runtime permission exists from API level 33, so on 32 the notice shows although the
    // permission is not granted.
    DeviceProfile::SetSdkInt(32);
    Build();
    BeginWalk();
    RunSeconds(3.0);
    EXPECT_EQ(Requests(), 0);
    EXPECT_TRUE(Shown());
}

TEST_F(RouteNotificationPermission, OnAndroidThirteenItIsAskedOnceASecondAfterTheStartAndOnlyWhenFocused) {
    DeviceProfile::SetSdkInt(33);
    NotificationRecorder recorder;
    Build();
    BeginWalk();
    const double startedAt = Engine::Time::realtimeSinceStartup();
    presenter->RefreshPreferences();  // a routine already waits: no second one
    Engine::Runtime::ApplicationFocus(false);

    RunSeconds(0.9);
    EXPECT_EQ(Requests(), 0);
    // This brings the wait to about 1.9 s, so only the missing focus holds the request back.
    RunSeconds(1.0);
    EXPECT_EQ(Requests(), 0);  // past the second, but the app is in the background
    EXPECT_GT(Engine::Time::realtimeSinceStartup() - startedAt, 1.0);

    Engine::Runtime::ApplicationFocus(true);
    // Read after the focus returns, because regaining focus posts the notice by itself and must
    // not be counted as the post for the grant.
    const int shows = recorder.ShowCount();
    RunSeconds(0.2);
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(Permissions::IsGranted(Permissions::PostNotifications));
    EXPECT_EQ(recorder.ShowCount(), shows + 1);  // granted: the same notice is posted at once
    EXPECT_EQ(recorder.Shows().back().expandedText, recorder.Shows()[shows - 1].expandedText);

    Phone().SetPermissionGranted(Permissions::PostNotifications, false);  // revoked in the settings
    StopAndBeginAgain();
    presenter->RefreshPreferences();
    RunSeconds(3.0);
    EXPECT_EQ(Requests(), 1);  // once per run of the app
}

TEST_F(RouteNotificationPermission, ARefusalIsOnlyLoggedAndNotAskedAgain) {
    DeviceProfile::SetSdkInt(34);
    Phone().SetPermissionAnswer(Permissions::PostNotifications, PermissionAnswer::Deny);
    NotificationRecorder recorder;
    Engine::LogCapture log;
    Build();
    BeginWalk();
    RunSeconds(1.5);
    EXPECT_EQ(Requests(), 1);
    EXPECT_TRUE(log.Has(Engine::LogType::Info, Denied));
    EXPECT_EQ(controller->Status(), NavigationSessionStatus::Active);

    // The presenter goes on posting by its rules; whether it shows is Android's matter.
    const int shows = recorder.ShowCount();
    // Moving from about 145 m to about 111 m from the gate changes the status line; an unchanged
    // notice would not be posted again.
    Phone().SetPosition({55.7980, 49.1063, 60.0});
    RunTicks(2);
    EXPECT_GT(recorder.ShowCount(), shows);

    StopAndBeginAgain();
    RunSeconds(3.0);
    EXPECT_EQ(Requests(), 1);
}

TEST_F(RouteNotificationPermission, NothingIsAskedWhenGrantedOrWithNoNoticeToShow) {
    DeviceProfile::SetSdkInt(33);
    Phone().SetPermissionGranted(Permissions::PostNotifications, true);
    Build();
    BeginWalk();
    RunSeconds(2.0);
    EXPECT_EQ(Requests(), 0);

    Phone().SetPermissionGranted(Permissions::PostNotifications, false);
    // With the permission missing again, the switched-off preference is what has to prevent the
    // request.
    Engine::Preferences::SetInt(RouteNotificationPresenter::PreferenceKey, 0);
    StopAndBeginAgain();
    presenter->RefreshPreferences();
    RunSeconds(2.0);
    EXPECT_EQ(Requests(), 0);
    EXPECT_FALSE(Shown());
}

TEST_F(RouteNotificationPermission, AWalkThatEndsBeforeTheAskLeavesItForTheNextStart) {
    DeviceProfile::SetSdkInt(33);
    Build();
    BeginWalk();
    // Stopping at 0.3 s is before the one-second wait is over, so the single request is not used
    // up.
    RunSeconds(0.3);
    controller->StopGuidance();
    RunSeconds(2.0);
    EXPECT_EQ(Requests(), 0);

    BeginWalk();
    RunSeconds(1.5);
    EXPECT_EQ(Requests(), 1);
}

TEST_F(RouteNotificationPermission, ADestroyedPresenterIgnoresTheAnswer) {
    DeviceProfile::SetSdkInt(33);
    Phone().SetPermissionAnswer(Permissions::PostNotifications, PermissionAnswer::Deny);
    // The request goes out after about 1 s and its answer is due at about 2 s, so destroying the
    // presenter at 1.2 s falls between them.
    Phone().SetPermissionDialogSeconds(1.0);
    Engine::LogCapture log;
    Build();
    BeginWalk();
    RunSeconds(1.2);
    ASSERT_EQ(Requests(), 1);
    Engine::Destroy(presenter);
    RunSeconds(2.0);
    // With no request left open, the missing log line is not just a matter of looking too early.
    EXPECT_EQ(Permissions::PendingCount(), 0);
    EXPECT_FALSE(log.Has(Engine::LogType::Info, Denied));
}

}  // namespace
}  // namespace NotificationTest
