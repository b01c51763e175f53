#pragma once
#include "engine/core/component.h"
#include "engine/xr/background_rendering_mode.h"

namespace Engine::XR {

// The AR camera: the device camera's frames for the camera on the same
// object. Its subsystem is created the first time the component is enabled
// on a device that supports AR.
class ARCameraManager : public Component {
public:
    BackgroundRenderingMode requestedBackgroundRenderingMode = BackgroundRenderingMode::Any;

    bool SubsystemExists() const { return _subsystemExists; }
    // The mode in use: none unless the manager is active, enabled and has its
    // subsystem; a request of Any is served before opaques.
    BackgroundRenderingMode CurrentBackgroundRenderingMode() const;
    // Camera frames arrive: in use (as above), the camera permission granted
    // and an AR session tracking.
    bool IsDeliveringFrames() const;

    void SetSubsystemExists(bool exists) { _subsystemExists = exists; }

protected:
    void OnEnable() override;

private:
    bool _subsystemExists = false;
};

}  // namespace Engine::XR
