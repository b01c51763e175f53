#pragma once

#include <utility>

#include "src/catalog/route_point_definition.h"

namespace Pexor::Features::Routes {

// A candidate point with the walking distance and time the route matrix gave it.
class RouteMatrixCandidate {
public:
    RouteMatrixCandidate(Data::PointRef point, float distanceMeters, float durationSeconds)
        : _point(std::move(point)), _distanceMeters(distanceMeters), _durationSeconds(durationSeconds) {}

    const Data::PointRef& point() const { return _point; }
    float distanceMeters() const { return _distanceMeters; }
    float durationSeconds() const { return _durationSeconds; }

private:
    Data::PointRef _point;
    float _distanceMeters = 0.0f;
    float _durationSeconds = 0.0f;
};

}  // namespace Pexor::Features::Routes
