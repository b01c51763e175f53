#pragma once
#include "engine/ui/color.h"
#include "engine/ui/ui_behaviour.h"

namespace Engine::UI {

// An outline round the graphic on its object (used on texts): a renderer
// draws the graphic again in effectColor, shifted by (±x, ±y) of
// effectDistance, under the graphic itself. With useGraphicAlpha the
// outline's alpha is multiplied by the graphic's.
class Outline : public UIBehaviour {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
};

}  // namespace Engine::UI
