#pragma once
#include <memory>

#include "engine/ui/maskable_graphic.h"

namespace Engine::UI {

// A rectangle in one colour, or showing a whole texture (the sprite) tinted by
// that colour.
class Image : public MaskableGraphic {
public:
    std::shared_ptr<const Texture2D> sprite;

    std::shared_ptr<const Texture2D> mainTexture() const override { return sprite; }
};

}  // namespace Engine::UI
