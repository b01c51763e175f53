#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect.h"

namespace Engine::UI {
class RectTransform;
}

namespace Pexor::Features::UI {

// Keeps its object's rectangle anchored to the screen's safe area (the part
// free of notches and system bars) within a full-screen parent. Applies at
// creation, whenever it is enabled, and in any frame in which the safe area
// or the screen's pixel size differs from what it last applied.
class PexorSafeAreaFitter : public Engine::Component {
protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Apply();

    Engine::Ref<Engine::UI::RectTransform> _ownRect;
    Engine::UI::Rect _lastSafeArea;
    int _lastScreenWidth = 0;
    int _lastScreenHeight = 0;
};

}  // namespace Pexor::Features::UI
