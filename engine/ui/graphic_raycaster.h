#pragma once
#include <vector>

#include "engine/ui/pointer_event_data.h"
#include "engine/ui/ui_behaviour.h"

namespace Engine::UI {

// Lets the pointer hit the graphics of the canvas on its object: the active,
// enabled graphics with raycastTarget set whose rectangle holds the point,
// inside every mask above them.
class GraphicRaycaster : public UIBehaviour {
public:
    // Appends the hits, topmost first.
    void Raycast(const Vector2& screenPosition, std::vector<RaycastResult>& results) const;

protected:
    void Awake() override { RequireRectTransform(); }
};

}  // namespace Engine::UI
