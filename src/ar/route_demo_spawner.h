#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/render/material.h"

namespace Pexor::Features::AR {

// A stand-alone demonstration: when it starts, it lays out a whole route once
// as placeholder monuments round its own object, without AR tracking,
// location or network. Each point stands at its local projection (metres
// east, up and north) from the route's first point, which lands at the
// component's own position.
class RouteDemoSpawner : public Engine::Component {
public:
    std::string catalogResourcePath = "Pexor/routes.demo";
    std::string routeId = "kazan-20-kremlin";  // a route id that names no route: the first route
    std::shared_ptr<Engine::Render::Material> placeholderMaterial;  // none: each shape's fallback
    float globalScaleMultiplier = 1.0f;
    bool createNameLabels = true;

    // A name label above `parent`: a centred white 3D text facing the camera.
    static void CreateLabel(Engine::GameObject* parent, const std::string& label);

protected:
    void Start() override;
};

}  // namespace Pexor::Features::AR
