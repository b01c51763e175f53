#pragma once
#include <string>

#include "engine/core/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace UiTest {

using namespace Engine;
using namespace Engine::UI;

// An overlay canvas scaled from 390 x 844 (match 0.5) with a tap raycaster,
// and an event system. On the default 1170 x 2532 screen one canvas unit is
// three pixels.
struct Scene {
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;
    EventSystem* events = nullptr;

    Scene() {
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {390, 844};
        scaler->matchWidthOrHeight = 0.5f;
        canvasObject->AddComponent<GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    }

    // A rectangle placed by its top-left corner, right and down from the
    // parent's top-left corner.
    static RectTransform* Rect(GameObject* parent, const std::string& name, float x, float y, float w,
                               float h) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->anchoredPosition = {x, -y};
        rt->sizeDelta = {w, h};
        return rt;
    }
    static void Stretch(RectTransform* rt) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
    static Image* ImageAt(GameObject* parent, const std::string& name, float x, float y, float w, float h) {
        return Rect(parent, name, x, y, w, h)->gameObject()->AddComponent<Image>();
    }

    // A point given in canvas units from the canvas's top-left corner, in screen pixels.
    Vector2 At(float x, float yFromTop) const {
        float s = canvas->scaleFactor();
        return {x * s, (canvas->size().y - yFromTop) * s};
    }
    void Tap(float x, float yFromTop) { events->Tap(At(x, yFromTop)); }
};

}  // namespace UiTest
