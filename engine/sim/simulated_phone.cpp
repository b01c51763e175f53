/*
 * Holds the state of one simulated walk and pushes it into the location service, the AR managers
 * and the main camera. Setters, script actions and the track change _truth, and Apply carries it
 * out to the platform. On a frame, OnFrame runs the due actions, moves the walker, applies the
 * result and then raises the stepped event. Track and script times are offsets on the phone's own
 * clock, which counts from _epoch. Permission answers run the other way: the permission service
 * calls back into AnswerFor.
 */
#include "engine/sim/simulated_phone.h"

#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/device/location_service.h"
#include "engine/device/permissions.h"
#include "engine/xr/ar_anchor_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "engine/xr/main_camera.h"

namespace Engine::Sim {

SimulatedPhone& SimulatedPhone::Instance() {
    static SimulatedPhone phone;
    // The comma expression puts the subscription into the initialiser of a static, so it happens
    // once however often Instance is called. It outlives resets, which is why Bind does not repeat
    // it.
    static const bool subscribed = (Runtime::Resetting().Subscribe([] { phone.ResetToDefaults(); }), true);
    (void)subscribed;
    if (!phone._bound) phone.Bind();
    return phone;
}

// The phone is a static object that is never rebuilt, so every field has to be put back here by
// hand; a new field needs its line too. Clearing _bound makes the next Instance call bind again.
void SimulatedPhone::ResetToDefaults() {
    const bool wasBound = _bound;
    _truth = WalkTruth{};
    _track.reset();
    _lookAt.reset();
    _script = SimScript{};
    _nextAction = 0;
    _epoch = 0.0;
    _trackStart = 0.0;
    _scriptStart = 0.0;
    _bound = false;
    _requireArSession = true;
    _earthTracking = false;
    _origin.reset();
    _nextFixAt = 0.0;
    _receiverHadFix = false;
    _defaultAnswer = Device::PermissionAnswer::Grant;
    _answers.clear();
    _queuedAnswers.clear();
    _dialogSeconds = 0.0;
    _stepped.Clear();
    if (wasBound) Device::Permissions::SetAnswerer({});
}

// The flag is set first, so a call to Instance from within the work below would not bind a second
// time. The epoch is taken here too, which makes phone time 0 the moment of binding.
void SimulatedPhone::Bind() {
    _bound = true;
    _epoch = Time::realtimeSinceStartup();
    // Runtime::Reset drops every frame hook, and unbinds the phone with it.
    Runtime::AddFrameHook([this] { OnFrame(); });
    Device::Permissions::SetAnswerer([this](const std::string& permission) { return AnswerFor(permission); });
    Apply();
}

double SimulatedPhone::ElapsedSeconds() const { return Time::realtimeSinceStartup() - _epoch; }

// Only the clocks and the script index go back; what earlier actions changed in _truth stays. The
// script is not run here, so its actions at time 0 wait for the next frame. _nextFixAt is on the
// real clock and needs no change.
void SimulatedPhone::Restart() {
    _epoch = Time::realtimeSinceStartup();
    _trackStart = 0.0;
    _scriptStart = 0.0;
    _nextAction = 0;
    MoveAlongTrack(0.0);
    Apply();
}

// A look target overrides the given heading, and a track that is still set takes over the position
// on the next frame.
void SimulatedPhone::SetPosition(const GeoCoordinate& groundPosition, double headingDegrees) {
    _truth.position = groundPosition;
    _truth.headingDegrees = headingDegrees;
    _truth.moving = false;
    _truth.hasPosition = true;
    AimAtLookTarget();
    _nextFixAt = 0.0;  // the receiver sees the new place at once
    Apply();
}

// An empty track has no position to give, so it counts as clearing. Otherwise the start time is
// stored before moving, so the walker is sampled at track time 0 and stands at the first point
// unless later points share or precede that time.
void SimulatedPhone::SetTrack(Track track) {
    if (track.Empty()) {
        ClearTrack();
        return;
    }
    _track = std::move(track);
    _trackStart = ElapsedSeconds();
    MoveAlongTrack(_trackStart);
    _nextFixAt = 0.0;
    Apply();
}

// The walker stays at the last position and heading.
void SimulatedPhone::ClearTrack() {
    _track.reset();
    _truth.moving = false;
}

void SimulatedPhone::SetScript(SimScript script) {
    _script = std::move(script);
    _nextAction = 0;
    _scriptStart = ElapsedSeconds();
    // Actions at time 0 take effect now instead of on the next frame. A script set at phone time
    // 20 runs its action for second 5 at phone time 25.
    RunScript(_scriptStart);
    Apply();
}

void SimulatedPhone::LookAt(const GeoCoordinate& place) {
    _lookAt = place;
    AimAtLookTarget();
    Apply();
}

void SimulatedPhone::StopLooking() {
    if (!_lookAt) return;
    // The target has to go before MoveAlongTrack, which would otherwise aim at it again. Without a
    // track the heading stays as it was.
    _lookAt.reset();
    _truth.pitchDegrees = 0.0;
    MoveAlongTrack(ElapsedSeconds());
    Apply();
}

void SimulatedPhone::AimAtLookTarget() {
    // Standing on the place itself there is no direction to it: the phone keeps its heading.
    constexpr double SamePlaceMeters = 0.01;
    if (!_lookAt || !_truth.hasPosition) return;
    const double distance = GeoCoordinate::HorizontalDistanceMeters(_truth.position, *_lookAt);
    if (distance <= SamePlaceMeters) return;
    _truth.headingDegrees = GeoCoordinate::BearingDegrees(_truth.position, *_lookAt);
    // The rise is taken from the phone, not from the ground. With the ground at 0, the phone at
    // 1.45 and a target at 11.45 that is 10 m away, the rise is 10 and the pitch 45 degrees.
    const double rise = _lookAt->altitude - (_truth.position.altitude + _truth.phoneHeightMeters);
    _truth.pitchDegrees = std::atan2(rise, distance) * 180.0 / M_PI;
}

void SimulatedPhone::SetEarthTrackingAvailable(bool available) {
    _truth.earthTrackingAvailable = available;
    Apply();
}

void SimulatedPhone::SetLocationEnabled(bool enabled) {
    _truth.locationEnabled = enabled;
    _nextFixAt = 0.0;
    Apply();
}

void SimulatedPhone::SetGpsFixAvailable(bool available) {
    _truth.gpsFixAvailable = available;
    _nextFixAt = 0.0;
    Apply();
}

void SimulatedPhone::SetLocationStartDelaySeconds(double seconds) {
    _truth.locationStartDelaySeconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    Apply();
}

void SimulatedPhone::SetLocationStartFails(bool fails) {
    _truth.locationStartFails = fails;
    Apply();
}

// _nextFixAt is left alone, so the new accuracy goes out with the next fix that is due.
void SimulatedPhone::SetGpsAccuracyMeters(float horizontal) {
    _truth.gpsAccuracyMeters = horizontal;
    Apply();
}

void SimulatedPhone::SetEarthAccuracyMeters(double horizontal, double vertical) {
    _truth.earthHorizontalAccuracyMeters = horizontal;
    _truth.earthVerticalAccuracyMeters = vertical;
    Apply();
}

void SimulatedPhone::SetPhoneHeightMeters(double meters) {
    _truth.phoneHeightMeters = meters;
    Apply();
}

void SimulatedPhone::SetGpsIntervalSeconds(double seconds) {
    // With 0 the next fix is due at once, so each Apply with a receiver fix reports one.
    _truth.gpsIntervalSeconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 1.0;
    _nextFixAt = 0.0;
    Apply();
}

void SimulatedPhone::SetTrackingRequiresArSession(bool required) {
    _requireArSession = required;
    Apply();
}

void SimulatedPhone::SetDefaultPermissionAnswer(Device::PermissionAnswer answer) { _defaultAnswer = answer; }

void SimulatedPhone::SetPermissionAnswer(const std::string& permission, Device::PermissionAnswer answer) {
    _answers[permission] = answer;
}

void SimulatedPhone::QueuePermissionAnswers(const std::string& permission,
                                            std::vector<Device::PermissionAnswer> answers) {
    // New answers join the end of the queue, behind those not yet used.
    auto& queue = _queuedAnswers[permission];
    queue.insert(queue.end(), answers.begin(), answers.end());
}

void SimulatedPhone::SetPermissionGranted(const std::string& permission, bool granted) {
    Device::Permissions::SetGranted(permission, granted);
    Apply();
}

void SimulatedPhone::SetPermissionDialogSeconds(double seconds) {
    _dialogSeconds = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    Device::Permissions::SetAnswerDelaySeconds(_dialogSeconds);
}

// A queued answer is used up, the other two are not: with Deny and Grant queued and no answer of
// the permission's own, three dialogs get Deny, Grant and the default. A drained queue stays in
// the map, so it must be tested for empty before front().
Device::PermissionAnswer SimulatedPhone::AnswerFor(const std::string& permission) {
    if (auto queued = _queuedAnswers.find(permission); queued != _queuedAnswers.end() && !queued->second.empty()) {
        const Device::PermissionAnswer answer = queued->second.front();
        queued->second.pop_front();
        return answer;
    }
    if (auto it = _answers.find(permission); it != _answers.end()) return it->second;
    return _defaultAnswer;
}

// Script and track share one reading of the clock, so they agree on the moment, and listeners of
// the stepped event find the platform already up to date.
void SimulatedPhone::OnFrame() {
    const double elapsed = ElapsedSeconds();
    RunScript(elapsed);
    MoveAlongTrack(elapsed);
    Apply();
    _stepped.Raise();
}

void SimulatedPhone::RunScript(double elapsed) {
    const auto& actions = _script.Actions();
    // The loop catches up on all actions that came due during a long frame, in order. The small
    // tolerance keeps rounding in the sum from putting off an action by a frame.
    while (_nextAction < actions.size() && _scriptStart + actions[_nextAction].atSeconds <= elapsed + 1e-9) {
        Perform(actions[_nextAction]);
        ++_nextAction;
    }
}

// Writes the state directly instead of through the setters, so several actions due together lead
// to one Apply, made by the caller of RunScript.
void SimulatedPhone::Perform(const SimAction& action) {
    switch (action.kind) {
        case SimAction::Kind::EarthTracking: _truth.earthTrackingAvailable = action.on; break;
        case SimAction::Kind::LocationEnabled:
            _truth.locationEnabled = action.on;
            _nextFixAt = 0.0;
            break;
        // TryParse refuses a negative delay, but an action passed to Add in code may carry one.
        case SimAction::Kind::LocationStartDelay: _truth.locationStartDelaySeconds = std::max(0.0, action.seconds); break;
        case SimAction::Kind::LocationStartFails: _truth.locationStartFails = action.on; break;
        case SimAction::Kind::GpsFix:
            _truth.gpsFixAvailable = action.on;
            _nextFixAt = 0.0;
            break;
        case SimAction::Kind::PermissionAnswer: _answers[action.permission] = action.answer; break;
        case SimAction::Kind::PermissionGranted: Device::Permissions::SetGranted(action.permission, action.on); break;
    }
}

void SimulatedPhone::MoveAlongTrack(double elapsed) {
    if (!_track) return;
    const TrackSample sample = _track->SampleAt(elapsed - _trackStart);
    _truth.position = sample.position;
    _truth.headingDegrees = sample.headingDegrees;
    _truth.moving = sample.moving;
    _truth.hasPosition = true;
    // Comes after the track's heading is stored, so that a look target wins over the direction of
    // travel.
    AimAtLookTarget();
}

XR::GeospatialPose SimulatedPhone::CameraGeospatialPose() const {
    XR::GeospatialPose pose;
    pose.latitude = _truth.position.latitude;
    pose.longitude = _truth.position.longitude;
    pose.altitude = _truth.position.altitude + _truth.phoneHeightMeters;
    pose.heading = _truth.headingDegrees;
    // A positive turn about the right axis tips the view down.
    pose.eunRotation =
        Euler(static_cast<float>(-_truth.pitchDegrees), static_cast<float>(_truth.headingDegrees), 0.0f);
    pose.horizontalAccuracy = _truth.earthHorizontalAccuracyMeters;
    pose.verticalAccuracy = _truth.earthVerticalAccuracyMeters;
    return pose;
}

// The session and the extension are looked up on each call, so one that appears, stops or is
// disabled counts from the next Apply.
bool SimulatedPhone::EarthTrackingPossible() const {
    if (!_truth.earthTrackingAvailable || !_truth.hasPosition) return false;
    if (!_requireArSession) return true;
    const auto* session = Runtime::FindFirstObjectByType<XR::ARSession>();
    if (session == nullptr || !session->IsTracking()) return false;
    const auto* extension = Runtime::FindFirstObjectByType<XR::ARGeospatialExtension>();
    return extension != nullptr && extension->isActiveAndEnabled();
}

// May be called at any time and repeatedly: between due fixes it reports no new one, so setters
// can call it freely without speeding up the receiver.
void SimulatedPhone::Apply() {
    using Device::LocationService;
    const double now = Time::realtimeSinceStartup();

    // Location service: the user's switch, the start behaviour, the receiver.
    if (LocationService::IsEnabledByUser() != _truth.locationEnabled)
        LocationService::SetEnabledByUser(_truth.locationEnabled);
    LocationService::SetStartDelaySeconds(_truth.locationStartDelaySeconds);
    LocationService::SetStartFails(_truth.locationStartFails);
    const bool receiverFix = _truth.hasPosition && _truth.gpsFixAvailable && _truth.locationEnabled;
    if (!receiverFix) {
        // The loss is reported when the fix goes away, or while the service still shows one, and
        // not on every frame without a fix.
        if (_receiverHadFix || LocationService::ReceiverFix()) LocationService::ReportNoFix();
        _receiverHadFix = false;
    } else if (!_receiverHadFix || now + 1e-9 >= _nextFixAt) {
        Device::LocationInfo fix;
        // A float near latitude 48 has steps of about 0.000004 degrees, roughly 0.4 m on the
        // ground, so small moves may not show in a fix.
        fix.latitude = static_cast<float>(_truth.position.latitude);
        fix.longitude = static_cast<float>(_truth.position.longitude);
        fix.altitude = static_cast<float>(_truth.position.altitude + _truth.phoneHeightMeters);
        fix.horizontalAccuracy = _truth.gpsAccuracyMeters;
        fix.verticalAccuracy = _truth.gpsVerticalAccuracyMeters;
        fix.timestamp = Time::UtcNowSeconds();
        LocationService::ReportFix(fix);
        _receiverHadFix = true;
        // Counted from now, not from the time that was due, so late frames never cause a burst of
        // fixes. With an interval of 1 and frames every 0.3 seconds, fixes go out at 0, 1.2 and
        // 2.4.
        _nextFixAt = now + _truth.gpsIntervalSeconds;
    }

    // Without a position there is no pose to give and no origin to choose, so the anchors and the
    // camera are left untouched.
    if (!_truth.hasPosition) {
        _earthTracking = false;
        for (auto* earth : Runtime::FindObjectsByType<XR::AREarthManager>())
            earth->SetEarthTrackingState(XR::TrackingState::None);
        return;
    }

    const XR::GeospatialPose camera = CameraGeospatialPose();
    // Chosen once and then kept until a reset. If it followed the phone, the world coordinates of
    // a fixed place would change with every step.
    if (!_origin) {
        XR::GeospatialPose origin;
        origin.latitude = camera.latitude;
        origin.longitude = camera.longitude;
        origin.altitude = camera.altitude;
        _origin = origin;
    }

    _earthTracking = EarthTrackingPossible();
    for (auto* earth : Runtime::FindObjectsByType<XR::AREarthManager>()) {
        earth->SetWorldOrigin(*_origin);
        earth->SetEarthState(XR::EarthState::Enabled);
        earth->SetEarthTrackingState(_earthTracking ? XR::TrackingState::Tracking : XR::TrackingState::None);
        if (_earthTracking) earth->SetCameraGeospatialPose(camera);
    }
    for (auto* anchors : Runtime::FindObjectsByType<XR::ARAnchorManager>())
        anchors->terrainElevationMeters = _truth.position.altitude;

    // This does not depend on _earthTracking, so the camera goes on moving through a tracking
    // outage.
    if (Transform* cameraTransform = XR::MainCamera::GetTransform()) {
        const Pose world = XR::AREarthManager::ConvertWithOrigin(*_origin, camera);
        cameraTransform->SetPositionAndRotation(world.position, world.rotation);
    }
}

}  // namespace Engine::Sim
