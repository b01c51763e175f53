#pragma once
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gradient.h"
#include "engine/render/line_alignment.h"
#include "engine/render/line_texture_mode.h"
#include "engine/render/renderer.h"

namespace Engine::Render {

// A strip of width drawn through a list of points: in world space, or in the
// local space of its object unless useWorldSpace is set. Its width at a
// fraction t of the way along is lerp(startWidth, endWidth, t) *
// widthMultiplier, and its colour colorGradient.Evaluate(t) times the
// material's colour. Ends and corners are rounded with the given numbers of
// extra vertices.
class LineRenderer : public Renderer {
public:
    bool useWorldSpace = true;
    LineTextureMode textureMode = LineTextureMode::Stretch;
    LineAlignment alignment = LineAlignment::View;
    int numCapVertices = 0;
    int numCornerVertices = 0;
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Gradient colorGradient;

    int positionCount() const { return static_cast<int>(_positions.size()); }
    // New points are (0, 0, 0); a count below 0 counts as 0.
    void SetPositionCount(int count);
    // Out of range: nothing happens, or (0, 0, 0).
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    // Replaces every point (and the count).
    void SetPositions(std::span<const Vector3> positions);
    const std::vector<Vector3>& positions() const { return _positions; }

    float WidthAt(float t) const;
    UI::Color ColorAt(float t) const { return colorGradient.Evaluate(t); }

private:
    std::vector<Vector3> _positions;
};

}  // namespace Engine::Render
