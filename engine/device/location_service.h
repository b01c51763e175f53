#pragma once
#include <optional>

#include "engine/device/location_info.h"
#include "engine/device/location_service_status.h"

namespace Engine::Device {

// The device location service (GPS and network positioning).
//
// Start moves a stopped or failed service to Initializing. Once the start
// delay (real time) has passed it fails when the user has switched location
// off or the platform makes the start fail; otherwise it runs as soon as the
// receiver has a fix, and stays initializing for as long as it has none.
// While running, a fix from the receiver becomes the last data when it lies
// at least the update distance from the last data. Switching location off
// makes a starting or running service fail. Stop keeps the last data.
//
// The receiver's fixes, the enabled flag and the start behaviour come from
// the platform side (the simulated phone). Main thread only; Runtime::Reset
// returns everything to its defaults.
class LocationService {
public:
    static bool IsEnabledByUser();
    static LocationServiceStatus Status();
    static LocationInfo LastData();
    static void Start(float desiredAccuracyInMeters = 10.0f, float updateDistanceInMeters = 10.0f);
    static void Stop();

    // The arguments of the last Start, and how many starts were made.
    static float DesiredAccuracyInMeters();
    static float UpdateDistanceInMeters();
    static int StartCount();

    // Platform side.
    static void SetEnabledByUser(bool enabled);
    static void SetStartDelaySeconds(double seconds);  // default 1 s
    static double StartDelaySeconds();
    static void SetStartFails(bool fails);
    static void ReportFix(const LocationInfo& fix);  // the receiver's current fix
    static void ReportNoFix();                       // the receiver has lost its fix
    static std::optional<LocationInfo> ReceiverFix();
    static void Fail();  // the provider breaks down while starting or running

    LocationService() = delete;
};

}  // namespace Engine::Device
