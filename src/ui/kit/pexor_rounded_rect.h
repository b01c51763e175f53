#pragma once
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/color.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/rect.h"
#include "engine/ui/vertex_helper.h"

namespace Pexor::Features::UI {

// A rectangle in one colour with rounded corners, drawn as a triangle fan
// from its centre round an outline of four arcs.
class PexorRoundedRect : public Engine::UI::MaskableGraphic {
public:
    float radius = 12;  // requested corner radius in local units

    // Sets the colour and the radius (0 when negative); marks the mesh for rebuilding.
    void Configure(const Engine::UI::Color& fill, float cornerRadius);

    // Appends segments + 1 points of the arc from fromDegrees to toDegrees.
    static void AddArc(std::vector<Engine::Vector2>& points, Engine::Vector2 center, float radius,
                       float fromDegrees, float toDegrees, int segments);
    // A plain quad over the rectangle.
    static void AddQuad(Engine::UI::VertexHelper& vh, const Engine::UI::Rect& rect, Engine::UI::Color32 color);

protected:
    void OnRectTransformDimensionsChange() override;
    void OnPopulateMesh(Engine::UI::VertexHelper& vh) override;
};

}  // namespace Pexor::Features::UI
