#pragma once

namespace Engine::Device {

// One fix of the device location service, in single precision as the
// service gives it: degrees, metres, and the time of the fix in Unix seconds.
struct LocationInfo {
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
    double timestamp = 0.0;
};

}  // namespace Engine::Device
