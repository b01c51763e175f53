#include "app/monument_lookout.h"

#include <algorithm>
#include <cmath>

#include "app/ui_visitor.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/sim/simulated_phone.h"
#include "engine/xr/main_camera.h"
#include "src/ar/geospatial_route_spawner.h"

namespace Pexor::App {

using Engine::Sim::GeoCoordinate;

namespace {

GeoCoordinate ToCoordinate(const Data::GeoPoint& p) { return {p.latitude, p.longitude, p.altitude}; }

// Before the arrival radius: the session tests arrival every 0.75 s, a few
// metres of a brisk walk.
constexpr double ArrivingMarginMeters = 6.0;

// The middle of the point's visuals in the world (x east, z north), when its
// content is in the scene and shows at least one of them.
std::optional<Engine::Vector3> ContentMiddle(const std::string& pointId) {
    for (Engine::GameObject* content : UiVisitor::FindAll("//Content_" + pointId)) {
        if (!content->activeInHierarchy()) continue;
        Engine::Vector3 sum(0.0f);
        int visuals = 0;
        for (std::size_t i = 0; i < content->childCount(); ++i) {
            Engine::GameObject* visual = content->GetChild(i);
            if (!UiVisitor::IsLive(visual) || !visual->activeInHierarchy()) continue;
            sum += visual->transform()->position();
            ++visuals;
        }
        if (visuals > 0) return sum / static_cast<float>(visuals);
    }
    return std::nullopt;
}

// The place `east` and `north` metres from `from` (the walk's few tens of
// metres on the tangent plane), at an altitude.
GeoCoordinate Offset(const GeoCoordinate& from, double east, double north, double altitude) {
    const double degrees = 180.0 / M_PI;
    GeoCoordinate to = from;
    to.altitude = altitude;
    to.latitude += north / GeoCoordinate::EarthRadiusMeters * degrees;
    to.longitude += east / (GeoCoordinate::EarthRadiusMeters * std::cos(from.latitude / degrees)) * degrees;
    return to;
}

}  // namespace

MonumentLookout::MonumentLookout(Data::RouteRef route) : _route(std::move(route)) {
    for (const auto& p : _route->points)
        if (p.ar.enabled) _points.push_back(&p);
    std::stable_sort(_points.begin(), _points.end(), [](auto* a, auto* b) { return a->order < b->order; });
}

MonumentLookout::~MonumentLookout() {
    if (_raised) Engine::Sim::SimulatedPhone::Instance().StopLooking();
}

std::optional<std::string> MonumentLookout::Update() {
    using Features::AR::GeospatialRouteSpawner;
    auto& phone = Engine::Sim::SimulatedPhone::Instance();
    while (_current < _points.size()) {
        const Data::RoutePointDefinition& point = *_points[_current];
        const GeoCoordinate walker = phone.Truth().position;
        const Data::GeoPoint user{walker.latitude, walker.longitude, walker.altitude};
        const double eyeAltitude = walker.altitude + phone.Truth().phoneHeightMeters;
        GeoCoordinate anchor = ToCoordinate(GeospatialRouteSpawner::GetAnchorGeoPoint(point));
        // As the session measures arrival: to the footprint where there is one.
        const double toPoint = GeospatialRouteSpawner::CalculateDistanceToPointMeters(&user, &point);
        const double toAnchor = GeoCoordinate::HorizontalDistanceMeters(walker, anchor);
        if (toPoint <= point.activation.radiusMeters) _reached = true;
        if (std::min(toAnchor, toPoint) > LookDistanceMeters) {
            if (!_reached) return std::nullopt;  // not there yet
            Engine::Log::Info("[pexor walk] no monument came into view at " + point.id);
            Next();
            continue;
        }
        _raised = true;
        const auto middle = ContentMiddle(point.id);
        Engine::Transform* camera = Engine::XR::MainCamera::GetTransform();
        if (!middle || !camera) {
            anchor.altitude = eyeAltitude;  // level, towards where it will stand
            phone.LookAt(anchor);
            return std::nullopt;
        }
        const Engine::Vector3 along = *middle - camera->position();
        phone.LookAt(Offset(walker, along.x, along.z, eyeAltitude + along.y));
        // A monument first seen at the edge of its geofence is small: the
        // picture waits until the walker is nearer or stands still. At the
        // walk's last point only until the walker is about to arrive: that
        // arrival ends the walk, and the completed page covers the camera.
        const bool near = std::hypot(along.x, along.z) <= PictureDistanceMeters || !phone.Truth().moving;
        const bool arriving = _current + 1 == _points.size() &&
                              toPoint <= point.activation.radiusMeters + ArrivingMarginMeters;
        if (!near && !arriving) return std::nullopt;
        _inView = true;
        return point.id;
    }
    return std::nullopt;
}

void MonumentLookout::Photographed() {
    if (_inView) Next();
}

void MonumentLookout::Next() {
    if (_raised) Engine::Sim::SimulatedPhone::Instance().StopLooking();
    _raised = false;
    _reached = false;
    _inView = false;
    ++_current;
}

}  // namespace Pexor::App
