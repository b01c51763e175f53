/*
 * Tests a canvas's draw list against a screen point and appends a result for each raycast target
 * hit, leaving earlier entries in place so several canvases can share one list.
 */
#include "engine/ui/graphic_raycaster.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Engine::UI {

void GraphicRaycaster::Raycast(const Vector2& screenPosition, std::vector<RaycastResult>& results) const {
    auto* canvas = gameObject() ? gameObject()->GetComponent<Canvas>() : nullptr;
    if (!canvas || !canvas->IsActive() || !IsActive()) return;
    auto items = canvas->DrawList();
    // Backwards, because the last drawn is on top; the index doubles as the depth.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        Graphic* g = items[static_cast<std::size_t>(i)].graphic;
        if (!g->raycastTarget || !g->Raycast(screenPosition)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.sortingOrder = canvas->sortingOrder;
        r.depth = i;
        r.screenPosition = screenPosition;
        results.push_back(r);
    }
}

}  // namespace Engine::UI
