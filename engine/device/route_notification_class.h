#pragma once
#include "engine/device/java_class_definition.h"

namespace Engine::Device {

// This platform's stand-in for the app's Android-side route notification
// class. Static methods:
//   boolean show(Object activity, String channelName, String title, String text,
//                String expandedText, String progressText, int visited, int total)
//     posts (or replaces) the one ongoing route notification in the
//     NotificationTray, with a progress bar of visited out of total; false when
//     the app may not post (NotificationTray::PostingAllowed).
//   void cancel(Object activity)
//     removes it.
// A null activity throws java.lang.NullPointerException, as on the phone.
class RouteNotificationClass {
public:
    static constexpr const char* ClassName = "com.pexor.notifications.RouteNotification";
    static constexpr int NotificationId = 4107;

    static JavaClassDefinition Definition();
};

}  // namespace Engine::Device
