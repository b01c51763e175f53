/*
 * Converts the safe area from pixels to anchors that are fractions of the screen. Awake, OnEnable
 * and Update all go through Apply, which also records the values it used. Update compares those
 * with the current ones and applies again only after a change.
 */
#include "src/ui/kit/pexor_safe_area_fitter.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace Pexor::Features::UI {

using Engine::UI::RectTransform;
using Engine::UI::Screen;

void PexorSafeAreaFitter::Awake() {
    _ownRect = dynamic_cast<RectTransform*>(transform());
    Apply();
}

void PexorSafeAreaFitter::OnEnable() { Apply(); }

void PexorSafeAreaFitter::Update() {
    if (Screen::safeArea() != _lastSafeArea || Screen::width() != _lastScreenWidth ||
        Screen::height() != _lastScreenHeight)
        Apply();
}

void PexorSafeAreaFitter::Apply() {
    if (!_ownRect) _ownRect = dynamic_cast<RectTransform*>(transform());
    const Engine::UI::Rect safe = Screen::safeArea();
    const int width = Screen::width();
    const int height = Screen::height();
    if (RectTransform* rt = _ownRect.Get()) {
        // At least 1, so a screen size of 0 does not divide by zero.
        const float w = static_cast<float>(std::max(1, width));
        const float h = static_cast<float>(std::max(1, height));
        // On a 1000 x 2000 screen a safe area starting at y 100 and 1800 high gives vertical
        // anchors 0.05 and 0.95.
        rt->anchorMin = {safe.x / w, safe.y / h};
        rt->anchorMax = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    _lastSafeArea = safe;
    _lastScreenWidth = width;
    _lastScreenHeight = height;
}

}  // namespace Pexor::Features::UI
