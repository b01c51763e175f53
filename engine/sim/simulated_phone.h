#pragma once
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/device/permission_answer.h"
#include "engine/sim/sim_script.h"
#include "engine/sim/track.h"
#include "engine/sim/walk_truth.h"
#include "engine/xr/geospatial_pose.h"

namespace Engine::Sim {

// The simulated phone: the truth of one walk, moved by a track and changed
// by a script, and the device behind the platform stand-ins. Once a frame
// (a frame hook, before Update) it runs the script's due actions, moves the
// walker along the track, and then drives the platform:
// - the device location service: the user's switch, the start delay and
//   failure, and a receiver fix every gpsIntervalSeconds while the receiver
//   has one (at the phone's height, with the GPS accuracy);
// - permissions: it answers dialogs (queued answers first, then the
//   permission's own answer, then the default answer, grant at first);
// - every AR earth manager: earth state enabled, tracking while earth
//   tracking is available and (unless switched off) an AR session tracks with
//   an enabled geospatial extension, and then the camera's geospatial pose;
//   the world origin is the phone's first pose with world x east, y up and
//   z north;
// - every AR anchor manager: the terrain height under the walker;
// - the main camera's transform: the world pose of the phone.
//
// Simulated time is real time since the phone was first used (or since
// Restart), so a walk simulates as fast as frames are stepped. A track and a
// script each start when they are set: their times count from that moment.
// Instance() binds the phone lazily; Runtime::Reset unbinds it and forgets
// everything.
class SimulatedPhone {
public:
    static SimulatedPhone& Instance();

    const WalkTruth& Truth() const { return _truth; }
    double ElapsedSeconds() const;
    // Simulated time starts again at 0, and with it the track from its start
    // and the script from its first action. The world origin stays.
    void Restart();

    void SetPosition(const GeoCoordinate& groundPosition, double headingDegrees = 0.0);
    void SetTrack(Track track);
    void ClearTrack();
    const Track* CurrentTrack() const { return _track ? &*_track : nullptr; }
    void SetScript(SimScript script);

    // The visitor holds the phone towards a place: on every frame the heading
    // is the bearing from the walker to it, whatever the track says, and the
    // phone tilts up or down to the place's altitude; until StopLooking gives
    // the heading back to the track (the direction of travel) and holds the
    // phone level again. The position still follows the track.
    void LookAt(const GeoCoordinate& place);
    void StopLooking();
    std::optional<GeoCoordinate> LookingAt() const { return _lookAt; }

    void SetEarthTrackingAvailable(bool available);
    void SetLocationEnabled(bool enabled);
    void SetGpsFixAvailable(bool available);
    void SetLocationStartDelaySeconds(double seconds);
    void SetLocationStartFails(bool fails);
    void SetGpsAccuracyMeters(float horizontal);
    void SetEarthAccuracyMeters(double horizontal, double vertical);
    void SetPhoneHeightMeters(double meters);
    void SetGpsIntervalSeconds(double seconds);
    // Whether earth tracking needs a tracking AR session with an enabled
    // geospatial extension (on by default).
    void SetTrackingRequiresArSession(bool required);

    void SetDefaultPermissionAnswer(Device::PermissionAnswer answer);
    void SetPermissionAnswer(const std::string& permission, Device::PermissionAnswer answer);
    void QueuePermissionAnswers(const std::string& permission, std::vector<Device::PermissionAnswer> answers);
    void SetPermissionGranted(const std::string& permission, bool granted);
    void SetPermissionDialogSeconds(double seconds);

    // What the earth managers were last told.
    bool IsEarthTracking() const { return _earthTracking; }
    XR::GeospatialPose CameraGeospatialPose() const;
    std::optional<XR::GeospatialPose> WorldOrigin() const { return _origin; }

    // Drives the platform with the current truth now (setters do this too).
    void Apply();

    // Raised after each simulated frame, once the platform has been driven.
    Event<>& Stepped() { return _stepped; }

private:
    SimulatedPhone() = default;
    void Bind();
    void ResetToDefaults();
    void OnFrame();
    void RunScript(double elapsed);
    void Perform(const SimAction& action);
    void MoveAlongTrack(double elapsed);
    void AimAtLookTarget();
    Device::PermissionAnswer AnswerFor(const std::string& permission);
    bool EarthTrackingPossible() const;

    WalkTruth _truth;
    std::optional<Track> _track;
    std::optional<GeoCoordinate> _lookAt;
    SimScript _script;
    std::size_t _nextAction = 0;
    double _epoch = 0.0;
    double _trackStart = 0.0;   // phone time when the track was set
    double _scriptStart = 0.0;  // phone time when the script was set
    bool _bound = false;
    bool _requireArSession = true;
    bool _earthTracking = false;
    std::optional<XR::GeospatialPose> _origin;
    double _nextFixAt = 0.0;
    bool _receiverHadFix = false;

    Device::PermissionAnswer _defaultAnswer = Device::PermissionAnswer::Grant;
    std::map<std::string, Device::PermissionAnswer> _answers;
    std::map<std::string, std::deque<Device::PermissionAnswer>> _queuedAnswers;
    double _dialogSeconds = 0.0;

    Event<> _stepped;
};

}  // namespace Engine::Sim
