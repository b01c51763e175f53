#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/render/additional_camera_data.h"
#include "engine/xr/ar_camera_background.h"
#include "engine/xr/ar_camera_manager.h"

namespace Pexor::Features::AR {

// Keeps the AR camera in the state the AR view needs while the AR session is
// on: the camera permission asked for, the geospatial extension on once the
// AR subsystems exist, the camera image drawn as the background, the camera
// clearing only depth with a transparent background, and the render
// pipeline's camera settings reduced to the first renderer without
// post-processing. It checks at creation, when enabled and then once a
// second of unscaled time (the app switches the AR session on and off at run
// time), and logs the camera state whenever it changes. While the AR session
// is missing or disabled it touches nothing.
class PexorArCameraRuntimeGuard : public Engine::Component {
public:
    // One check.
    void RefreshCameraSetup();
    // Logs the state line when it differs from the last one logged.
    void LogCameraState(const Engine::XR::ARCameraManager* cameraManager,
                        const Engine::XR::ARCameraBackground* cameraBackground,
                        const Engine::Render::AdditionalCameraData* cameraData);

    float NextRefreshTime() const { return _nextRefreshTime; }
    const std::string& LastLoggedState() const { return _lastLoggedState; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    float _nextRefreshTime = 0.0f;
    std::string _lastLoggedState;
};

}  // namespace Pexor::Features::AR
