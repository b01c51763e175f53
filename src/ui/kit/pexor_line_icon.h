#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/ui/color.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/rect.h"
#include "engine/ui/vertex_helper.h"

namespace Pexor::Features::UI {

// A pictogram drawn in code: one icon, chosen by id, made of round-capped
// strokes, circles and one filled triangle on a 24 x 24 grid (y down), scaled
// into the largest square centred in the rectangle, in the graphic's colour.
class PexorLineIcon : public Engine::UI::MaskableGraphic {
public:
    std::string iconId = "home";
    float strokeWidth = 1.7f;  // in grid units

    // One drawing pass: the buffer being filled and how grid units map onto it.
    struct IconContext {
        Engine::UI::VertexHelper* vh = nullptr;
        Engine::UI::Rect rect;  // left, bottom, width, height in local space, y up
        float size = 0;         // side of the square the icon is drawn in
        Engine::UI::Color32 color;
        float width = 0;        // stroke width in local units

        // Grid coordinates.
        void Polyline(std::initializer_list<Engine::Vector2> points) const;
        void Line(Engine::Vector2 from, Engine::Vector2 to) const;
        void Circle(Engine::Vector2 center, float radius) const;
        void Rect(float x, float y, float w, float h) const;
        void Triangle(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c) const;

        // Local coordinates.
        Engine::Vector2 Map(Engine::Vector2 point) const;
        void AddLine(Engine::Vector2 a, Engine::Vector2 b, float lineWidth) const;
        void AddTriangle(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 c) const;
        void AddDisk(Engine::Vector2 center, float radius) const;
    };

    // Stores the id ("home" when blank), sets the colour, turns pointer input
    // off and marks the mesh for rebuilding.
    void Configure(std::string_view id, const Engine::UI::Color& iconColor);

    // Exact, case-sensitive id; an unknown id draws two concentric circles.
    static void DrawIcon(const IconContext& ctx, std::string_view id);
    static void DrawTrophy(const IconContext& ctx);
    static void DrawStar(const IconContext& ctx);

protected:
    void OnPopulateMesh(Engine::UI::VertexHelper& vh) override;
};

}  // namespace Pexor::Features::UI
