#pragma once
#include <memory>

#include "engine/ui/maskable_graphic.h"

namespace Engine::UI {

// A rectangle showing a texture, tinted by the graphic's colour; uvRect picks
// the part of the texture shown (0..1, v up). Without a texture it is drawn
// in its colour alone.
class RawImage : public MaskableGraphic {
public:
    std::shared_ptr<const Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};

    std::shared_ptr<const Texture2D> mainTexture() const override { return texture; }

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool MeshInputsChanged() override { return !(_builtUv == uvRect); }

private:
    Rect _builtUv{-1, -1, 0, 0};
};

}  // namespace Engine::UI
