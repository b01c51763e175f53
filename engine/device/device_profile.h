#pragma once
#include <memory>

namespace Engine::Device {

class JavaInstance;

// The phone the app believes it runs on, as far as the Java bridge tells it:
// the Android API level ("android.os.Build$VERSION".SDK_INT) and whether the
// engine player has a current activity. The simulated phone sets these; the
// runtime's reset restores the defaults. Safe to call from any thread.
class DeviceProfile {
public:
    static constexpr int DefaultSdkInt = 34;

    static int SdkInt();
    static void SetSdkInt(int sdkInt);

    // Default true. Without an activity the player's "currentActivity" is null.
    static bool HasCurrentActivity();
    static void SetHasCurrentActivity(bool present);
    // The activity object (the same one on every read), or null.
    static std::shared_ptr<JavaInstance> CurrentActivity();

    static void ResetToDefaults();

    static constexpr const char* ActivityClassName = "com.pexor.engine.PlayerActivity";
};

}  // namespace Engine::Device
