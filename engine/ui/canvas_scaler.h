#pragma once
#include "engine/ui/ui_behaviour.h"

namespace Engine::UI {

// Sets the scale factor of the canvas on its object.
//
// ConstantPixelSize: scaleFactor as given. ScaleWithScreenSize: the canvas is
// scaled from a reference resolution, blending the width and height ratios
// logarithmically: with w = log2(screenWidth / referenceWidth) and
// h = log2(screenHeight / referenceHeight), the factor is
// 2 ^ (w + (h - w) * matchWidthOrHeight). A match of 0 keeps the reference
// width, 1 the reference height; 0.5 is the geometric mean of the two ratios.
class CanvasScaler : public UIBehaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;  // clamped to 0..1

    // The factor for a screen of this size in pixels.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

    // The blend itself. Sizes below 1 count as 1.
    static float MatchWidthOrHeight(Vector2 screen, Vector2 reference, float match);

protected:
    void Awake() override;
};

}  // namespace Engine::UI
