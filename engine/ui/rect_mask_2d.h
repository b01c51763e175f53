#pragma once
#include "engine/ui/ui_behaviour.h"

namespace Engine::UI {

// A rectangular mask: maskable graphics on its object and below it are drawn,
// and hit by the pointer, only inside its rectangle.
class RectMask2D : public UIBehaviour {
protected:
    void Awake() override { RequireRectTransform(); }
};

}  // namespace Engine::UI
