#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/ui/color.h"
#include "src/catalog/placeholder_shape_type.h"

namespace Pexor::Features::AR {

// Makes the placeholder monument of a point without a model asset: a cube,
// sphere, hexagonal prism or square pyramid, scaled, with the scene's
// placeholder material or a per-shape fallback colour, bobbing and spinning.
//
// Fallback materials are made once per shape and shared by every placeholder
// of that shape for the life of the process; one that someone destroyed is
// made again on the next request.
class PrimitiveMonumentFactory {
public:
    // The placeholder of a shape name, named objectName, at scale
    // max(0.1, uniformScale) on all axes, with `material` (none: the shape's
    // fallback material, or the material it was created with when there is
    // none) and a MonumentPulseAnimator.
    static Engine::GameObject* Create(std::string_view shapeName, const std::string& objectName,
                                      const std::shared_ptr<Engine::Render::Material>& material, float uniformScale);

    // Blank gives Cube; otherwise, white space round it ignored, a member
    // name in any letter case, or a decimal integer taken as the value itself
    // (outside 0-3 it draws as a cube in the default colour); anything else Cube.
    static Data::PlaceholderShapeType ParseShape(std::string_view value);

    // The renderer of the object (when it has one) takes the material (shared, not copied).
    static void ApplyMaterial(Engine::GameObject* monument, const std::shared_ptr<Engine::Render::Material>& material);

    // The shape's shared fallback material; none, with an error line, when no
    // usable shader exists (nothing is kept, so the next call looks again).
    static std::shared_ptr<Engine::Render::Material> GetFallbackMaterial(Data::PlaceholderShapeType shape);
    static Engine::UI::Color GetFallbackColor(Data::PlaceholderShapeType shape);

    // The fallback materials made so far, by shape.
    static const std::map<Data::PlaceholderShapeType, std::shared_ptr<Engine::Render::Material>>& FallbackMaterials();

    PrimitiveMonumentFactory() = delete;
};

}  // namespace Pexor::Features::AR
