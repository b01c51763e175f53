/*
 * Works out the session state on demand from device support, the subsystem flag, the component's
 * state and the camera permission.
 */
#include "engine/xr/ar_session.h"

#include "engine/core/runtime.h"
#include "engine/device/permissions.h"

namespace Engine::XR {
namespace {
bool& Supported() {
    static bool supported = true;
    // Runs once, on the first call, so that each later runtime reset restores the default of true.
    static const bool subscribed = (Runtime::Resetting().Subscribe([] { Supported() = true; }), true);
    (void)subscribed;
    return supported;
}
}  // namespace

void ARSession::SetDeviceSupported(bool supported) { Supported() = supported; }
bool ARSession::DeviceSupported() { return Supported(); }

void ARSession::OnEnable() {
    if (Supported()) _subsystemExists = true;
}

ARSessionState ARSession::State() const {
    // The order decides which state wins: a device set to unsupported reports that even when a
    // subsystem already exists.
    if (!Supported()) return ARSessionState::Unsupported;
    if (!_subsystemExists) return ARSessionState::None;
    if (!isActiveAndEnabled() || IsDestroying()) return ARSessionState::Ready;
    if (!Device::Permissions::IsGranted(Device::Permissions::Camera)) return ARSessionState::Initializing;
    return ARSessionState::Tracking;
}

}  // namespace Engine::XR
