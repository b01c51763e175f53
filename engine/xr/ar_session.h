#pragma once
#include "engine/core/component.h"
#include "engine/xr/ar_session_state.h"

namespace Engine::XR {

// The AR session. Its subsystem is created the first time the component is
// enabled on a device that supports AR and lives as long as the component.
// While enabled it runs, and it tracks once the camera permission is granted.
class ARSession : public Component {
public:
    bool SubsystemExists() const { return _subsystemExists; }
    ARSessionState State() const;
    // Running with camera frames: active, enabled, subsystem, camera permission.
    bool IsTracking() const { return State() == ARSessionState::Tracking; }

    // Platform side: whether this device supports AR (default yes), read when
    // a subsystem would be created; and the subsystem itself, for tests of
    // code that must wait for it.
    static void SetDeviceSupported(bool supported);
    static bool DeviceSupported();
    void SetSubsystemExists(bool exists) { _subsystemExists = exists; }

protected:
    void OnEnable() override;

private:
    bool _subsystemExists = false;
};

}  // namespace Engine::XR
