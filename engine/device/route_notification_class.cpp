/*
 * Offers two static Java-style methods that put the route notification into the NotificationTray
 * and take it out again. Both check the activity first and then work on the same fixed id, so a
 * second show replaces the first and cancel needs no id. The tray holds all the state.
 */
#include "engine/device/route_notification_class.h"

#include "engine/device/java_exception.h"
#include "engine/device/notification_tray.h"

namespace Engine::Device {
namespace {

// The activity is only tested for null and not otherwise used.
void RequireActivity(const JavaValue& activity) {
    if (activity.IsNull())
        throw JavaException(
            "java.lang.NullPointerException",
            "Attempt to invoke virtual method 'android.content.Context.getSystemService' on a null "
            "object reference");
}

std::string Text(const JavaValue& value) { return value.IsNull() ? std::string() : value.AsString(); }

}  // namespace

JavaClassDefinition RouteNotificationClass::Definition() {
    JavaClassDefinition d;
    d.name = ClassName;
    // The lambda reads its arguments by position, so this parameter list and the indices must
    // change together.
    d.staticMethods["show"] = {JavaType::Boolean,
                               {JavaType::Object, JavaType::String, JavaType::String, JavaType::String,
                                JavaType::String, JavaType::String, JavaType::Int, JavaType::Int},
                               [](const std::vector<JavaValue>& a) -> JavaValue {
                                   RequireActivity(a[0]);
                                   // Comes after the null check, so a null activity throws even
                                   // when posting is off. Returning here leaves a notification
                                   // already shown as it was.
                                   if (!NotificationTray::PostingAllowed()) return false;
                                   NotificationTray::Notification n;
                                   n.id = NotificationId;
                                   n.channelName = Text(a[1]);
                                   n.title = Text(a[2]);
                                   n.text = Text(a[3]);
                                   n.expandedText = Text(a[4]);
                                   n.progressText = Text(a[5]);
                                   n.progress = a[6].AsInt();
                                   n.progressMax = a[7].AsInt();
                                   n.ongoing = true;
                                   NotificationTray::Post(std::move(n));
                                   return true;
                               }};
    d.staticMethods["cancel"] = {
        JavaType::Void, {JavaType::Object}, [](const std::vector<JavaValue>& a) -> JavaValue {
            RequireActivity(a[0]);
            // The result is ignored: cancelling with nothing shown is no error.
            NotificationTray::Cancel(NotificationId);
            return JavaValue();
        }};
    return d;
}

}  // namespace Engine::Device
