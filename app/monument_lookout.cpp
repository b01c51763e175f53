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
// metres on the tangent plane).
GeoCoordinate Offset(const GeoCoordinate& from, double east, double north) {
    const double degrees = 180.0 / M_PI;
    GeoCoordinate to = from;
    to.latitude += north / GeoCoordinate::EarthRadiusMeters * degrees;
    to.longitude += east / (GeoCoordinate::EarthRadiusMeters * std::cos(from.latitude / degrees)) * degrees;
    return to;
}

}  // namespace

MonumentLookout::MonumentLookout(const Data::RouteDefinition& route) {
    std::vector<const Data::RoutePointDefinition*> points;
    for (const auto& p : route.points)
        if (p.ar.enabled) points.push_back(&p);
    std::stable_sort(points.begin(), points.end(), [](auto* a, auto* b) { return a->order < b->order; });
    for (const auto* p : points)
        _points.push_back({p->id, Features::AR::GeospatialRouteSpawner::GetAnchorGeoPoint(*p), p->geo,
                           p->activation.radiusMeters});
}

MonumentLookout::~MonumentLookout() {
    if (_raised) Engine::Sim::SimulatedPhone::Instance().StopLooking();
}

std::optional<std::string> MonumentLookout::Update() {
    auto& phone = Engine::Sim::SimulatedPhone::Instance();
    while (_current < _points.size()) {
        const Watched& point = _points[_current];
        const GeoCoordinate walker = phone.Truth().position;
        const double toAnchor = GeoCoordinate::HorizontalDistanceMeters(walker, ToCoordinate(point.anchor));
        const double toPoint = GeoCoordinate::HorizontalDistanceMeters(walker, ToCoordinate(point.geo));
        if (toPoint <= point.radiusMeters) _reached = true;
        if (std::min(toAnchor, toPoint) > LookDistanceMeters) {
            if (!_reached) return std::nullopt;  // not there yet
            Engine::Log::Info("[pexor walk] no monument came into view at " + point.id);
            _givenUp.push_back(point.id);
            Next();
            continue;
        }
        _raised = true;
        const auto middle = ContentMiddle(point.id);
        Engine::Transform* camera = Engine::XR::MainCamera::GetTransform();
        if (!middle || !camera) {
            // Towards where it will stand.
            phone.LookAt(ToCoordinate(point.anchor));
            return std::nullopt;
        }
        const Engine::Vector3 along = *middle - camera->position();
        phone.LookAt(Offset(walker, along.x, along.z));
        // A monument first seen at the edge of its geofence is small: the
        // picture waits until the walker is nearer or stands still.
        if (std::hypot(along.x, along.z) > PictureDistanceMeters && phone.Truth().moving) return std::nullopt;
        _inView = true;
        return point.id;
    }
    return std::nullopt;
}

void MonumentLookout::Photographed() {
    if (!_inView || _current >= _points.size()) return;
    _seen.push_back(_points[_current].id);
    Next();
}

void MonumentLookout::Next() {
    if (_raised) Engine::Sim::SimulatedPhone::Instance().StopLooking();
    _raised = false;
    _reached = false;
    _inView = false;
    ++_current;
}

}  // namespace Pexor::App
