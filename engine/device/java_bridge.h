#pragma once
#include <cstdint>
#include <string>

#include "engine/device/java_class.h"
#include "engine/device/java_class_definition.h"

namespace Engine::Device {

// The engine's bridge to the Android (Java) side: a registry of named classes
// with static methods and static fields, thread attachment, and a count of
// the live bridge handles (JavaClass, JavaObject), so callers can show that
// they release every object they were given.
//
// On this platform the registry holds our own stand-ins of the classes the
// app calls: the engine player's class (static field "currentActivity", from
// the device profile), "android.os.Build$VERSION" (static int "SDK_INT", from
// the device profile), "com.pexor.net.PexorHttpClient" and
// "com.pexor.notifications.RouteNotification". Tests may register more or
// remove some; the runtime's reset restores the defaults.
//
// A thread other than the main thread must be attached before it uses the
// bridge (as with the Java runtime); a call from a thread that is not throws
// std::logic_error. Safe to use from any attached thread.
class JavaBridge {
public:
    static constexpr const char* PlayerClassName = "com.pexor.engine.Player";
    static constexpr const char* CurrentActivityField = "currentActivity";
    static constexpr const char* BuildVersionClassName = "android.os.Build$VERSION";
    static constexpr const char* SdkIntField = "SDK_INT";

    // A handle to a registered class; java.lang.ClassNotFoundException
    // (JavaException) when none has that name (names compared exactly).
    static JavaClass FindClass(const std::string& name);
    static bool HasClass(const std::string& name);
    // Adds a class or replaces the one of the same name.
    static void RegisterClass(JavaClassDefinition definition);
    static bool UnregisterClass(const std::string& name);
    static void RestoreDefaultClasses();

    // Attaches the calling thread to the Java runtime; attaching an attached
    // thread does nothing more. Detaching makes it unattached again (the main
    // thread always stays attached). Every call is counted.
    static void AttachCurrentThread();
    static void DetachCurrentThread();
    static bool IsCurrentThreadAttached();
    static std::int64_t AttachCount();
    static std::int64_t DetachCount();
    static int AttachedThreadCount();  // threads other than the main thread, now

    // Live bridge handles (classes and objects) in the whole process.
    static std::int64_t LiveObjectCount();

    // Internal: for the handles.
    static void CheckThread();
    static void HandleCreated();
    static void HandleReleased();
};

}  // namespace Engine::Device
