/*
 * Keeps the SDK level and the current activity in one state shared by all callers. Each accessor
 * holds the state's mutex while it reads or writes. A runtime reset restores the defaults through
 * a subscription made during static initialisation.
 */
#include "engine/device/device_profile.h"

#include <mutex>

#include "engine/core/runtime.h"
#include "engine/device/java_instance.h"

namespace Engine::Device {
namespace {

struct ProfileState {
    std::mutex mutex;
    int sdkInt = DeviceProfile::DefaultSdkInt;
    bool hasActivity = true;
    std::shared_ptr<JavaInstance> activity = std::make_shared<JavaInstance>(DeviceProfile::ActivityClassName);
};

ProfileState& State() {
    static ProfileState state;
    return state;
}

// Resetting() creates its event on first use, so this does not depend on which file is initialised
// first.
const EventToken g_resetSubscription =
    Runtime::Resetting().Subscribe([] { DeviceProfile::ResetToDefaults(); });

}  // namespace

int DeviceProfile::SdkInt() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.sdkInt;
}

void DeviceProfile::SetSdkInt(int sdkInt) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sdkInt = sdkInt;
}

bool DeviceProfile::HasCurrentActivity() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.hasActivity;
}

void DeviceProfile::SetHasCurrentActivity(bool present) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.hasActivity = present;
}

std::shared_ptr<JavaInstance> DeviceProfile::CurrentActivity() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Clearing the flag hides the activity without releasing it, so setting it again gives callers
    // the same instance, even after a reset.
    return s.hasActivity ? s.activity : nullptr;
}

void DeviceProfile::ResetToDefaults() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sdkInt = DefaultSdkInt;
    s.hasActivity = true;
}

}  // namespace Engine::Device
