/*
 * Gathers the masks above a graphic into one clip rectangle and uses it to narrow the pointer
 * test.
 */
#include "engine/ui/maskable_graphic.h"

#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"

namespace Engine::UI {

bool MaskableGraphic::GetClipRect(Rect& clip) const {
    if (!maskable || !gameObject()) return false;
    bool clipped = false;
    for (GameObject* o = gameObject(); o; o = o->parent()) {
        for (auto* mask : o->GetComponents<RectMask2D>()) {
            if (!mask->IsActive()) continue;
            auto* rt = mask->rectTransform();
            if (!rt) continue;
            Rect r = rt->CanvasRect();
            // The first mask replaces whatever the caller passed in; intersecting with an empty
            // Rect would leave nothing.
            clip = clipped ? Rect::Intersect(clip, r) : r;
            clipped = true;
        }
    }
    return clipped;
}

bool MaskableGraphic::Raycast(const Vector2& screenPoint) const {
    if (!Graphic::Raycast(screenPoint)) return false;
    Rect clip;
    if (!GetClipRect(clip)) return true;
    float s = rectTransform()->ScaleFactor();
    Rect pixels(clip.x * s, clip.y * s, clip.width * s, clip.height * s);
    // Contains includes edges, so without the size checks an empty overlap could still be hit
    // along its border.
    return clip.width > 0 && clip.height > 0 && pixels.Contains(screenPoint);
}

}  // namespace Engine::UI
