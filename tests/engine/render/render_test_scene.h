#pragma once
#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "frame_pixels.h"

namespace RenderTest {

using namespace Engine;
using namespace Engine::UI;
using Frame = Engine::Render::Image;

// An overlay canvas at a constant 2 pixels a unit on a small screen (by
// default 200 x 120 pixels: a canvas of 100 x 60 units), drawn with no camera
// below, so every pixel that nothing covers is transparent black.
struct Scene {
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    Engine::Render::FrameRenderer renderer{nullptr};

    explicit Scene(int screenWidth = 200, int screenHeight = 120, float scale = 2) {
        Screen::SetResolution(screenWidth, screenHeight);
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        auto* scaler = canvasObject->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
        scaler->scaleFactor = scale;
    }

    // A rectangle placed by its top-left corner, right and down from the
    // parent's top-left corner, in canvas units.
    static RectTransform* Rect(GameObject* parent, const std::string& name, float x, float y, float w, float h) {
        auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->anchoredPosition = {x, -y};
        rt->sizeDelta = {w, h};
        return rt;
    }
    static UI::Image* ImageAt(GameObject* parent, const std::string& name, float x, float y, float w, float h,
                              Color color) {
        auto* image = Rect(parent, name, x, y, w, h)->gameObject()->AddComponent<UI::Image>();
        image->color = color;
        return image;
    }
    UI::Image* ImageAt(const std::string& name, float x, float y, float w, float h, Color color) {
        return ImageAt(canvasObject, name, x, y, w, h, color);
    }

    Frame Render() { return renderer.Render(); }
};

using FramePixels::Count;
using FramePixels::Inked;
using FramePixels::Is;
using FramePixels::Near;

}  // namespace RenderTest
