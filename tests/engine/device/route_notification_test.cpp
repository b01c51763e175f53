/*
 * Checks the route notification by calling its Java-style class through the bridge and then
 * reading the simulated notification tray. Show and Cancel look up the current activity, pass it
 * to the class and drop their references on return. The tray, its posting switch and the device
 * profile are static state, so the tests change them before calling and observe the effect through
 * NotificationTray.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/runtime.h"
#include "engine/device/device_profile.h"
#include "engine/device/java_bridge.h"
#include "engine/device/java_exception.h"
#include "engine/device/notification_tray.h"
#include "engine/device/route_notification_class.h"

using namespace Engine::Device;

namespace {

// Calls "show" the way the notification presenter does, releasing everything.
bool Show(const std::string& text, std::int32_t visited, std::int32_t total) {
    auto player = JavaBridge::FindClass(JavaBridge::PlayerClassName);
    auto activity = player.GetStaticObject(JavaBridge::CurrentActivityField);
    auto cls = JavaBridge::FindClass("com.pexor.notifications.RouteNotification");
    // After the activity come the channel name, title, short text, expanded text, progress text,
    // progress and maximum. The progress text is fixed here and does not follow visited and total.
    return cls.CallStaticBool("show", activity, "Маршрут", "Маршрут начат", text, "Кремль\nЦель: Башня\nИдём",
                              "Посещено 2 из 5", visited, total);
}

void Cancel() {
    auto player = JavaBridge::FindClass(JavaBridge::PlayerClassName);
    auto activity = player.GetStaticObject(JavaBridge::CurrentActivityField);
    JavaBridge::FindClass("com.pexor.notifications.RouteNotification").CallStaticVoid("cancel", activity);
}

TEST(RouteNotification, ShowPostsOneOngoingNoticeThatLaterShowsReplace) {
    // Taken before the first call and compared at the end, so a reference kept by any of the three
    // calls shows up.
    const auto live = JavaBridge::LiveObjectCount();
    EXPECT_TRUE(Show("Кремль · Цель: Башня", 2, 5));
    auto shown = NotificationTray::Find(RouteNotificationClass::NotificationId);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->channelName, "Маршрут");
    EXPECT_EQ(shown->title, "Маршрут начат");
    EXPECT_EQ(shown->text, "Кремль · Цель: Башня");
    EXPECT_EQ(shown->expandedText, "Кремль\nЦель: Башня\nИдём");
    EXPECT_EQ(shown->progressText, "Посещено 2 из 5");
    EXPECT_EQ(shown->progress, 2);
    EXPECT_EQ(shown->progressMax, 5);
    EXPECT_TRUE(shown->ongoing);

    EXPECT_TRUE(Show("Кремль · Цель: Мечеть", 3, 5));
    // Both posts use the same notification id: two posts were made, but one notice remains,
    // carrying the later text.
    EXPECT_EQ(NotificationTray::Count(), 1u);
    EXPECT_EQ(NotificationTray::PostCount(), 2);
    EXPECT_EQ(NotificationTray::Find(RouteNotificationClass::NotificationId)->text, "Кремль · Цель: Мечеть");

    Cancel();
    EXPECT_EQ(NotificationTray::Count(), 0u);
    EXPECT_EQ(NotificationTray::CancelCount(), 1);
    EXPECT_EQ(JavaBridge::LiveObjectCount(), live);
}

TEST(RouteNotification, ShowIsRefusedWhilePostingIsNotAllowed) {
    NotificationTray::SetPostingAllowed(false);
    // Refusal is reported through the return value, not by an exception, and nothing reaches the
    // tray.
    EXPECT_FALSE(Show("x", 0, 1));
    EXPECT_EQ(NotificationTray::Count(), 0u);
    NotificationTray::SetPostingAllowed(true);
    EXPECT_TRUE(Show("x", 0, 1));
}

TEST(RouteNotification, WithoutAnActivityBothCallsThrowANullPointerException) {
    // Posted while an activity still exists, so there is a notice that the failing calls could
    // wrongly change or remove.
    EXPECT_TRUE(Show("x", 0, 1));
    DeviceProfile::SetHasCurrentActivity(false);
    // The unary plus turns each captureless lambda into a plain function pointer. Two lambdas have
    // different types, and without it the braced list would have no common element type.
    for (auto call : {+[] { Show("y", 1, 1); }, +[] { Cancel(); }}) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.javaClass(), "java.lang.NullPointerException");
            EXPECT_FALSE(e.message().empty());
        }
    }
    // Neither the text "y" nor the cancel took effect, so the exception came before the tray was
    // changed.
    EXPECT_EQ(NotificationTray::Find(RouteNotificationClass::NotificationId)->text, "x");  // untouched
}

TEST(RouteNotification, TheRuntimeResetEmptiesTheTray) {
    EXPECT_TRUE(Show("x", 0, 1));
    // Switched off after posting, so the reset has both a notice to remove and a setting to
    // restore.
    NotificationTray::SetPostingAllowed(false);
    Engine::Runtime::Reset();
    EXPECT_EQ(NotificationTray::Count(), 0u);
    EXPECT_EQ(NotificationTray::PostCount(), 0);
    EXPECT_TRUE(NotificationTray::PostingAllowed());
}

}  // namespace
