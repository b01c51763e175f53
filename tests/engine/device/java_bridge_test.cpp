#include "engine/device/java_bridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/device/device_profile.h"
#include "engine/device/java_exception.h"
#include "engine/device/java_instance.h"

using namespace Engine::Device;

namespace {

// The Java class name a call threw, or "" when it did not throw a Java exception.
std::string JavaErrorOf(const std::function<void()>& call) {
    // Only a JavaException is turned into a name; an exception of another type passes through to
    // the test.
    try {
        call();
    } catch (const JavaException& e) {
        return e.javaClass();
    }
    return "";
}

TEST(JavaBridge, DefaultClassesReadTheDeviceProfile) {
    // Counts are compared with this starting value, so handles that are already alive do not
    // matter. The inner block ends before the last comparison so that its handles are released
    // first.
    const auto live = JavaBridge::LiveObjectCount();
    {
        auto version = JavaBridge::FindClass(JavaBridge::BuildVersionClassName);
        EXPECT_EQ(version.GetStaticInt(JavaBridge::SdkIntField), 34);
        // The class handle was taken before this change and still reports the new value, so
        // handles do not hold a copy of the profile.
        DeviceProfile::SetSdkInt(32);
        EXPECT_EQ(version.GetStaticInt(JavaBridge::SdkIntField), 32);  // read at every access

        auto player = JavaBridge::FindClass(JavaBridge::PlayerClassName);
        auto activity = player.GetStaticObject(JavaBridge::CurrentActivityField);
        ASSERT_FALSE(activity.IsNull());
        auto again = player.GetStaticObject(JavaBridge::CurrentActivityField);
        EXPECT_EQ(activity.instance(), again.instance());
        // Two class handles and two activity handles. Both activity handles refer to the same
        // instance, but each counts separately.
        EXPECT_EQ(JavaBridge::LiveObjectCount(), live + 4);

        DeviceProfile::SetHasCurrentActivity(false);
        EXPECT_TRUE(player.GetStaticObject(JavaBridge::CurrentActivityField).IsNull());
    }
    EXPECT_EQ(JavaBridge::LiveObjectCount(), live);

    // Puts back both settings changed above, the SDK level and the current activity.
    Engine::Runtime::Reset();
    auto version = JavaBridge::FindClass(JavaBridge::BuildVersionClassName);
    EXPECT_EQ(version.GetStaticInt(JavaBridge::SdkIntField), 34);
    EXPECT_FALSE(JavaBridge::FindClass(JavaBridge::PlayerClassName)
                     .GetStaticObject(JavaBridge::CurrentActivityField)
                     .IsNull());
}

TEST(JavaBridge, MissingOrMistypedMembersThrowTheJavaErrors) {
    auto http = JavaBridge::FindClass("com.pexor.net.PexorHttpClient");
    auto version = JavaBridge::FindClass(JavaBridge::BuildVersionClassName);
    // A default-constructed handle is a null object, used for the null row below.
    JavaObject none;
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* javaClass;
    };
    // Return type and arguments are part of the match: a method that exists by name but is called
    // with another return type, too few arguments or a wrong argument type is reported as missing.
    // Static fields likewise match on type as well as name.
    const std::vector<Case> cases = {
        {"missing class", [] { JavaBridge::FindClass("com.pexor.net.Missing"); },
         "java.lang.ClassNotFoundException"},
        {"class names are exact", [] { JavaBridge::FindClass("com.pexor.net.pexorhttpclient"); },
         "java.lang.ClassNotFoundException"},
        {"other return type", [&] { http.CallStaticBool("get", "u", "a", "b", std::int32_t{1}); },
         "java.lang.NoSuchMethodError"},
        {"too few arguments", [&] { http.CallStaticObject("get", "u"); }, "java.lang.NoSuchMethodError"},
        {"int where a string goes",
         [&] { http.CallStaticObject("get", std::int32_t{1}, "a", "b", std::int32_t{1}); },
         "java.lang.NoSuchMethodError"},
        {"missing method", [&] { http.CallStaticVoid("post"); }, "java.lang.NoSuchMethodError"},
        {"static field of another type", [&] { version.GetStaticString(JavaBridge::SdkIntField); },
         "java.lang.NoSuchFieldError"},
        {"missing static field", [&] { version.GetStaticInt("RELEASE_CODE"); }, "java.lang.NoSuchFieldError"},
        {"field of a null object", [&] { none.GetInt("code"); }, "java.lang.NullPointerException"},
        {"call on a null class", [] { JavaClass().CallStaticVoid("cancel"); },
         "java.lang.NullPointerException"},
    };
    for (const auto& c : cases) EXPECT_EQ(JavaErrorOf(c.call), c.javaClass) << c.what;

    // The "missing class" row already fails if this call does not throw, so only the text is
    // checked here: the Java class, a colon and the name that was asked for.
    try {
        JavaBridge::FindClass("com.pexor.net.Missing");
    } catch (const JavaException& e) {
        EXPECT_STREQ(e.what(), "java.lang.ClassNotFoundException: com.pexor.net.Missing");
    }
}

TEST(JavaBridge, RegisteredClassesAnswerAndTheResetRestoresTheDefaults) {
    JavaClassDefinition thing;
    thing.name = "com.example.Thing";
    // A method is given as its return type, its parameter types and its body. The body reads a[0]
    // without checking, relying on calls being matched against the parameter list first.
    thing.staticMethods["twice"] = {
        JavaType::Int, {JavaType::Int}, [](const std::vector<JavaValue>& a) -> JavaValue {
            return a[0].AsInt() * 2;
        }};
    thing.staticMethods["make"] = {
        JavaType::Object, {JavaType::String}, [](const std::vector<JavaValue>& a) -> JavaValue {
            // The object's class name is just a label here: "com.example.Thing$Made" is never
            // registered, and the object still works.
            auto o = std::make_shared<JavaInstance>("com.example.Thing$Made");
            o->SetField("label", JavaType::String, a[0]);
            o->SetField("count", JavaType::Int, std::int32_t{7});
            return o;
        }};
    thing.staticMethods["fail"] = {JavaType::Void, {}, [](const std::vector<JavaValue>&) -> JavaValue {
                                       throw std::runtime_error("disk full");
                                   }};
    JavaBridge::RegisterClass(thing);
    // Removes a default class as well, so the reset below has something to restore and not only
    // something to drop.
    JavaBridge::UnregisterClass("com.pexor.net.PexorHttpClient");

    auto cls = JavaBridge::FindClass("com.example.Thing");
    EXPECT_EQ(cls.CallStaticInt("twice", std::int32_t{21}), 42);
    // nullptr is accepted for a String parameter and ends up in the label field, which then reads
    // as an empty optional and not as "".
    auto made = cls.CallStaticObject("make", nullptr);
    EXPECT_EQ(made.className(), "com.example.Thing$Made");
    EXPECT_FALSE(made.GetString("label").has_value());  // a null string
    EXPECT_EQ(made.GetInt("count"), 7);
    // The field exists but holds an int, and reading it as a string counts as a missing field.
    EXPECT_EQ(JavaErrorOf([&] { made.GetString("count"); }), "java.lang.NoSuchFieldError");
    try {
        cls.CallStaticVoid("fail");
        // Needed because the checks sit in the catch block and would be skipped silently if
        // nothing were thrown.
        ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
        // A plain C++ runtime_error from a method body reaches the caller as a Java
        // RuntimeException with the same message.
        EXPECT_EQ(e.javaClass(), "java.lang.RuntimeException");
        EXPECT_EQ(e.message(), "disk full");
    }
    EXPECT_FALSE(JavaBridge::HasClass("com.pexor.net.PexorHttpClient"));

    Engine::Runtime::Reset();
    EXPECT_FALSE(JavaBridge::HasClass("com.example.Thing"));
    EXPECT_TRUE(JavaBridge::HasClass("com.pexor.net.PexorHttpClient"));
    EXPECT_TRUE(JavaBridge::HasClass("com.pexor.notifications.RouteNotification"));
}

TEST(JavaBridge, EveryHandleCountsUntilItIsReleasedOnce) {
    const auto live = JavaBridge::LiveObjectCount();
    auto player = JavaBridge::FindClass(JavaBridge::PlayerClassName);
    auto activity = player.GetStaticObject(JavaBridge::CurrentActivityField);
    EXPECT_EQ(JavaBridge::LiveObjectCount(), live + 2);

    // Moving hands the one counted object over, so the total stays the same.
    JavaObject moved = std::move(activity);
    EXPECT_EQ(JavaBridge::LiveObjectCount(), live + 2);
    activity.Dispose();  // the moved-from handle holds nothing
    EXPECT_EQ(JavaBridge::LiveObjectCount(), live + 2);
    moved.Dispose();
    // The second Dispose must not count down again; what remains is the player class handle.
    moved.Dispose();
    EXPECT_TRUE(moved.IsNull());
    EXPECT_EQ(JavaBridge::LiveObjectCount(), live + 1);

    DeviceProfile::SetHasCurrentActivity(false);
    auto none = player.GetStaticObject(JavaBridge::CurrentActivityField);  // null: no bridge object
    EXPECT_EQ(JavaBridge::LiveObjectCount(), live + 1);
    // Assigning an empty handle releases the class that was held before.
    player = JavaClass();
    EXPECT_EQ(JavaBridge::LiveObjectCount(), live);
}

TEST(JavaBridge, WorkerThreadsMustAttachAndEveryAttachIsCounted) {
    // Attach and detach counts are running totals, so the test compares differences.
    const auto attaches = JavaBridge::AttachCount();
    const auto detaches = JavaBridge::DetachCount();
    EXPECT_TRUE(JavaBridge::IsCurrentThreadAttached());  // the main thread

    bool refusedBefore = false, worked = false, refusedAfter = false;
    int attachedDuring = -1;
    std::thread worker([&] {
        // An exception leaving a thread function ends the process through std::terminate, so the
        // expected refusals are caught here. Results go into locals that are read only after join.
        try {
            JavaBridge::FindClass(JavaBridge::BuildVersionClassName);
        } catch (const std::logic_error&) {
            refusedBefore = true;
        }
        JavaBridge::AttachCurrentThread();
        JavaBridge::AttachCurrentThread();  // again: still one attached thread
        attachedDuring = JavaBridge::AttachedThreadCount();
        worked =
            JavaBridge::FindClass(JavaBridge::BuildVersionClassName).GetStaticInt(JavaBridge::SdkIntField) ==
            34;
        // One detach undoes both attaches: attaching does not nest, although each call is counted,
        // hence 2 attaches against 1 detach below.
        JavaBridge::DetachCurrentThread();
        try {
            JavaBridge::FindClass(JavaBridge::BuildVersionClassName);
        } catch (const std::logic_error&) {
            refusedAfter = true;
        }
    });
    worker.join();

    EXPECT_TRUE(refusedBefore);
    EXPECT_TRUE(worked);
    EXPECT_TRUE(refusedAfter);
    // The main thread is attached too but is not part of this number.
    EXPECT_EQ(attachedDuring, 1);
    EXPECT_EQ(JavaBridge::AttachedThreadCount(), 0);
    EXPECT_EQ(JavaBridge::AttachCount() - attaches, 2);
    EXPECT_EQ(JavaBridge::DetachCount() - detaches, 1);
}

}  // namespace
