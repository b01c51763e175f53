#pragma once
#include "engine/ui/graphic.h"

namespace Engine::UI {

// A graphic that the rectangular masks (RectMask2D) above it clip: it is
// drawn, and receives pointer input, only inside all of them.
class MaskableGraphic : public Graphic {
public:
    bool maskable = true;

    // The overlap of the enabled masks at or above the object, in canvas
    // units; false when nothing clips the graphic.
    bool GetClipRect(Rect& clip) const;

    bool Raycast(const Vector2& screenPoint) const override;
};

}  // namespace Engine::UI
