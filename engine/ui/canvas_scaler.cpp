/*
 * Works out a canvas scale factor from its settings and the screen size passed in, without storing
 * the result.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

float CanvasScaler::MatchWidthOrHeight(Vector2 screen, Vector2 reference, float match) {
    match = std::clamp(match, 0.0f, 1.0f);
    // For 1600 by 600 against 800 by 600, w is 1 and h is 0; a match of 0.5 gives 2^0.5, about
    // 1.41.
    double w = std::log2(std::max(1.0f, screen.x) / static_cast<double>(std::max(1.0f, reference.x)));
    double h = std::log2(std::max(1.0f, screen.y) / static_cast<double>(std::max(1.0f, reference.y)));
    return static_cast<float>(std::exp2(w + (h - w) * match));
}

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize)
        return MatchWidthOrHeight({screenWidth, screenHeight}, referenceResolution, matchWidthOrHeight);
    return scaleFactor > 0 ? scaleFactor : 1.0f;
}

void CanvasScaler::Awake() { RequireRectTransform(); }

}  // namespace Engine::UI
