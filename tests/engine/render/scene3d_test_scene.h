#pragma once
#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/image.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"
#include "engine/ui/screen.h"
#include "engine/xr/camera.h"
#include "frame_pixels.h"

namespace Scene3dTest {

using namespace Engine;
using Engine::Render::Material;
using Engine::UI::Color;
using Engine::UI::Color32;
using Frame = Engine::Render::Image;

inline constexpr Color32 kNone(0, 0, 0, 0);
inline constexpr Color32 kRed(255, 0, 0, 255);
inline constexpr Color32 kGreen(0, 255, 0, 255);
inline constexpr Color32 kBlue(0, 0, 255, 255);

// A main camera at `position` looking along +z, on a screen of `width` x
// `height` pixels, with no camera image below (so what the scene leaves
// uncovered stays transparent black). With a vertical field of view of 90
// degrees a point (x, y, z) in front of the camera lands at pixel
// (w/2 + (x/z) h/2, h/2 - (y/z) h/2).
struct Scene {
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    Engine::Render::FrameRenderer renderer{nullptr};

    explicit Scene(int width = 200, int height = 100, Vector3 position = {0, 0, 0}, float fieldOfView = 90) {
        UI::Screen::SetResolution(width, height);
        cameraObject = GameObject::Create("Main Camera");
        cameraObject->transform()->localPosition = position;
        camera = cameraObject->AddComponent<Camera>();
        camera->tag = Camera::MainCameraTag;
        camera->fieldOfView = fieldOfView;
        camera->nearClipPlane = 0.1f;
        camera->farClipPlane = 100;
    }

    static std::shared_ptr<Material> Unlit(Color color) {
        auto material = std::make_shared<Material>(
            Engine::Render::Shader::Find(Engine::Render::RenderPipeline::UnlitShader));
        material->SetColor(color);
        return material;
    }
    static std::shared_ptr<Material> Lit(Color color) {
        auto material = std::make_shared<Material>(
            Engine::Render::Shader::Find(Engine::Render::RenderPipeline::LitShader));
        material->SetColor(color);
        return material;
    }

    // A primitive at `position` scaled `scale`, drawn with `material`.
    static GameObject* Shape(Engine::Render::PrimitiveType type, Vector3 position, float scale,
                             std::shared_ptr<Material> material) {
        GameObject* object = Engine::Render::Primitives::CreatePrimitive(type);
        object->transform()->localPosition = position;
        object->transform()->localScale = Vector3(scale);
        object->GetComponent<Engine::Render::MeshRenderer>()->SetSharedMaterial(std::move(material));
        return object;
    }
    static GameObject* Cube(Vector3 position, float scale, Color color) {
        return Shape(Engine::Render::PrimitiveType::Cube, position, scale, Unlit(color));
    }

    Frame Render() { return renderer.Render(); }
};

using FramePixels::Count;
using FramePixels::Inked;
using FramePixels::Is;
using FramePixels::Near;

// The smallest box (inclusive) round the pixels for which `test` holds.
struct Box {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    int pixels = 0;
    bool operator==(const Box&) const = default;
};
inline Box Find(const Frame& frame, const std::function<bool(Color32)>& test) {
    Box box;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (test(frame.GetPixel(x, y)))
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y),
                       box.pixels + 1};
    return box;
}

}  // namespace Scene3dTest
