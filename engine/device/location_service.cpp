/*
 * Simulates a location service as a state machine driven by the clock and by reported fixes. Start
 * enters Initializing, and Advance later moves on to Running or Failed. The receiver field is the
 * position known now, while lastData is what was last published; they differ while the service is
 * not running or the move is too small. Setters call Advance before changing what it depends on,
 * so a start already due is settled under the old settings. Nothing here locks, so calls must not
 * overlap between threads.
 */
#include "engine/device/location_service.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine::Device {
namespace {

struct State {
    bool enabledByUser = true;
    LocationServiceStatus status = LocationServiceStatus::Stopped;
    LocationInfo lastData;
    bool hasData = false;
    float desiredAccuracy = 10.0f;
    float updateDistance = 10.0f;
    int starts = 0;
    double startedAt = 0;
    double startDelay = 1.0;
    bool startFails = false;
    std::optional<LocationInfo> receiver;
};

State& S();

void ResetState() { S() = State{}; }

State& S() {
    static State state;
    // Subscribes once, on first use; before that there is no changed state to reset.
    static const bool subscribed = (Runtime::Resetting().Subscribe(&ResetState), true);
    (void)subscribed;
    return state;
}

// Treats the surface as flat between the points, which suits short distances. A degree of
// longitude shrinks with the cosine of the mean latitude: 0.001 degrees is about 111 m northward,
// but about 56 m eastward at latitude 60.
double HorizontalDistanceMeters(const LocationInfo& a, const LocationInfo& b) {
    constexpr double radius = 6378137.0;
    constexpr double toRadians = std::numbers::pi / 180.0;
    const double meanLatitude = (static_cast<double>(a.latitude) + b.latitude) * 0.5 * toRadians;
    const double east = (static_cast<double>(b.longitude) - a.longitude) * toRadians * std::cos(meanLatitude) * radius;
    const double north = (static_cast<double>(b.latitude) - a.latitude) * toRadians * radius;
    return std::sqrt(east * east + north * north);
}

void Publish(const LocationInfo& fix) {
    auto& s = S();
    s.lastData = fix;
    s.hasData = true;
}

// Moves a starting service on once its start delay has passed. Evaluated on
// every read, so the status follows the clocks without a frame hook.
void Advance() {
    auto& s = S();
    if (s.status != LocationServiceStatus::Initializing) return;
    // The small tolerance absorbs rounding in the sum. A start at 5.0 with a delay of 1.0 moves on
    // at 6.0.
    if (Time::realtimeSinceStartup() + 1e-9 < s.startedAt + s.startDelay) return;
    if (!s.enabledByUser || s.startFails) {
        s.status = LocationServiceStatus::Failed;
        return;
    }
    // With no fix yet the service stays Initializing, without a time limit, until ReportFix
    // supplies one.
    if (s.receiver) {
        s.status = LocationServiceStatus::Running;
        Publish(*s.receiver);
    }
}

}  // namespace

bool LocationService::IsEnabledByUser() { return S().enabledByUser; }

LocationServiceStatus LocationService::Status() {
    Advance();
    return S().status;
}

LocationInfo LocationService::LastData() {
    Advance();
    return S().lastData;
}

void LocationService::Start(float desiredAccuracyInMeters, float updateDistanceInMeters) {
    auto& s = S();
    // An overdue start that has to fail is marked Failed first, so this call can begin a new one.
    Advance();
    s.desiredAccuracy = desiredAccuracyInMeters;
    s.updateDistance = updateDistanceInMeters;
    ++s.starts;
    // A service already starting or running takes the new distances but does not begin its delay
    // again.
    if (s.status == LocationServiceStatus::Stopped || s.status == LocationServiceStatus::Failed) {
        s.status = LocationServiceStatus::Initializing;
        s.startedAt = Time::realtimeSinceStartup();
    }
}

// The last data and the receiver's fix are kept, so a later start can run without a new report.
void LocationService::Stop() { S().status = LocationServiceStatus::Stopped; }

float LocationService::DesiredAccuracyInMeters() { return S().desiredAccuracy; }
float LocationService::UpdateDistanceInMeters() { return S().updateDistance; }
int LocationService::StartCount() { return S().starts; }

void LocationService::SetEnabledByUser(bool enabled) {
    auto& s = S();
    Advance();
    // Enabling does not revive a failed service; that takes another Start.
    s.enabledByUser = enabled;
    if (!enabled &&
        (s.status == LocationServiceStatus::Initializing || s.status == LocationServiceStatus::Running)) {
        s.status = LocationServiceStatus::Failed;
    }
}

void LocationService::SetStartDelaySeconds(double seconds) {
    Advance();
    // Negative and non-finite delays become 0. A start in progress uses the new delay from its
    // original start time: begun at 10 and changed from 1 to 5 at 10.5, it is due at 15.
    S().startDelay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
}

double LocationService::StartDelaySeconds() { return S().startDelay; }

void LocationService::SetStartFails(bool fails) {
    Advance();
    S().startFails = fails;
}

void LocationService::ReportFix(const LocationInfo& fix) {
    auto& s = S();
    Advance();
    s.receiver = fix;
    if (s.status == LocationServiceStatus::Initializing) {
        Advance();  // a start waiting only for a fix runs now
        return;
    }
    if (s.status != LocationServiceStatus::Running) return;
    // Distance is measured from the last published fix, so small moves add up. With a distance of
    // 10, a 6 m step is held back, and another 6 m the same way makes 12 and is published. Zero or
    // less publishes every fix.
    if (!s.hasData || s.updateDistance <= 0.0f ||
        HorizontalDistanceMeters(s.lastData, fix) >= static_cast<double>(s.updateDistance)) {
        Publish(fix);
    }
}

void LocationService::ReportNoFix() {
    Advance();
    // A running service keeps running with its last data; only a start still to come has to wait
    // for a fix.
    S().receiver.reset();
}

std::optional<LocationInfo> LocationService::ReceiverFix() { return S().receiver; }

void LocationService::Fail() {
    auto& s = S();
    Advance();
    // A stopped service stays Stopped.
    if (s.status == LocationServiceStatus::Initializing || s.status == LocationServiceStatus::Running) {
        s.status = LocationServiceStatus::Failed;
    }
}

}  // namespace Engine::Device
