/*
 * Stores a line's points and blends its width between the two ends. Indices out of range are
 * ignored on writing and give the origin on reading.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

namespace Engine::Render {

void LineRenderer::SetPositionCount(int count) {
    _positions.resize(static_cast<std::size_t>(std::max(0, count)), Vector3(0, 0, 0));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= positionCount()) return;
    _positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vector3(0, 0, 0);
    return _positions[static_cast<std::size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vector3> positions) {
    _positions.assign(positions.begin(), positions.end());
}

float LineRenderer::WidthAt(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    // With widths 1 and 3, multiplier 2 and t = 0.25, the width is 1.5 * 2 = 3.
    return (startWidth + (endWidth - startWidth) * t) * widthMultiplier;
}

}  // namespace Engine::Render
