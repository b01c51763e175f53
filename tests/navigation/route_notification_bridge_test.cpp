/*
 * Drives the presenter through the Java call layer and checks what reaches the Android side and
 * what happens when a call fails. Two tests put a recorder in place of the Java class; the others
 * keep the platform's class and break the way to it, by unregistering it or taking the activity
 * away. The recorder has to be registered before Build, because initialising the presenter already
 * makes a cancel call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/device/device_profile.h"
#include "engine/device/java_bridge.h"
#include "route_notification_scene.h"

namespace NotificationTest {
namespace {

using Engine::Device::DeviceProfile;
using Engine::Device::JavaBridge;
using Engine::Device::RouteNotificationClass;

class RouteNotificationBridge : public RouteNotificationScene {};

TEST_F(RouteNotificationBridge, ShowGetsTheActivityChannelAndTextsButNotTheRouteName) {
    NotificationRecorder recorder;
    Build();
    EXPECT_EQ(recorder.Cancels(), 1);  // start-up removes what an earlier run left
    StartWalk();
    ASSERT_GE(recorder.ShowCount(), 1);
    // This refers into the recorder's vector, so no frames may run while it is in use: another
    // recorded show could move the elements.
    const ShowCall& call = recorder.Shows().back();
    EXPECT_TRUE(call.activity);
    EXPECT_EQ(call.channel, "Активный маршрут");
    EXPECT_EQ(call.title, "Маршрут запущен");
    EXPECT_EQ(call.text, "Кремлёвская прогулка · Цель: Спасская башня");
    EXPECT_EQ(call.expandedText, "Кремлёвская прогулка\nЦель: Спасская башня\n" + controller->StatusText());
    EXPECT_EQ(call.progressText, "Посещено 0 из 3");
    EXPECT_EQ(call.visited, 0);
    EXPECT_EQ(call.total, 3);
}

TEST_F(RouteNotificationBridge, AFailedShowIsTriedAgainOnTheNextRefresh) {
    NotificationRecorder recorder;
    recorder.SetShowResult(false);
    Build();
    StartWalk();
    const int before = recorder.ShowCount();
    RunTicks(3);
    const int tried = recorder.ShowCount() - before;
    // A refused show is not remembered as posted, so the same text is sent again on the next
    // refresh; three ticks are 2.25 s of simulated time.
    EXPECT_GE(tried, 3);
    for (int i = before; i < recorder.ShowCount(); ++i)
        EXPECT_EQ(recorder.Shows()[i].expandedText, recorder.Shows()[before].expandedText);

    recorder.SetShowResult(true);
    RunTicks(1);
    const int accepted = recorder.ShowCount();
    RunTicks(3);
    EXPECT_EQ(recorder.ShowCount(), accepted);
}

TEST_F(RouteNotificationBridge, AnUnreachableAndroidSideIsLoggedAndTheWalkGoesOn) {
    Engine::LogCapture log;
    const auto liveBefore = JavaBridge::LiveObjectCount();
    // Must precede Build, whose Initialize call already tries to cancel and so logs the first
    // failure.
    JavaBridge::UnregisterClass(RouteNotificationClass::ClassName);
    Build();
    EXPECT_TRUE(log.Has(Engine::LogType::Warning,
                        "[Pexor] Cannot remove route notification: java.lang.ClassNotFoundException: "
                        "com.pexor.notifications.RouteNotification"));
    StartWalk();
    RunTicks(2);
    EXPECT_EQ(controller->Status(), NavigationSessionStatus::Active);
    const auto failures = log.Lines(Engine::LogType::Warning);
    const std::string display =
        "[Pexor] Cannot display route notification: java.lang.ClassNotFoundException: "
        "com.pexor.notifications.RouteNotification";
    EXPECT_GE(std::count(failures.begin(), failures.end(), display), 3);  // tried on every refresh
    // Failed calls have to release their Java objects too, so the count returns to where it stood
    // before the scene was built.
    EXPECT_EQ(JavaBridge::LiveObjectCount(), liveBefore);

    JavaBridge::RestoreDefaultClasses();
    RunTicks(1);
    EXPECT_TRUE(Shown());
}

TEST_F(RouteNotificationBridge, AMissingActivityFailsTheCallsWithTheJavaSidesMessage) {
    Engine::LogCapture log;
    const auto liveBefore = JavaBridge::LiveObjectCount();
    Build();
    StartWalk();
    ASSERT_TRUE(Shown());

    DeviceProfile::SetHasCurrentActivity(false);
    controller->StopGuidance();
    EXPECT_TRUE(Shown());  // the cancel could not get through
    EXPECT_TRUE(log.Contains("[Pexor] Cannot remove route notification: java.lang.NullPointerException"));

    DeviceProfile::SetHasCurrentActivity(true);
    // Quitting tries the removal again now that an activity exists, which takes away the notice
    // the failed cancel left behind.
    Engine::Runtime::ApplicationQuit();
    EXPECT_FALSE(Shown());

    DeviceProfile::SetHasCurrentActivity(false);
    reportStarts = true;
    controller->ResetVisitedForSelectedRoute();
    controller->StartGuidanceToNextPoi();
    // StartWalk has already counted one start, so more than one means the new walk was validated
    // and reported.
    ASSERT_TRUE(Engine::Runtime::RunUntil([this] { return starts > 1; }, 5.0, FrameSeconds));
    EXPECT_TRUE(log.Contains("[Pexor] Cannot display route notification: java.lang.NullPointerException"));
    EXPECT_EQ(JavaBridge::LiveObjectCount(), liveBefore);
}

}  // namespace
}  // namespace NotificationTest
