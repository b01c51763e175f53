// Costs of drawing the AR view's 3D scene on a 780 x 1688 phone screen over
// the camera image: placeholder monuments, the guidance line on the ground,
// the target beacon and name labels; and how the cost grows with triangles.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/screen.h"
#include "engine/xr/camera.h"

namespace {

using namespace Engine;
using Render::PrimitiveType;

std::shared_ptr<Render::Material> MaterialOf(const char* shader, UI::Color color) {
    auto material = std::make_shared<Render::Material>(Render::Shader::Find(shader));
    material->SetColor(color);
    return material;
}

GameObject* Shape(PrimitiveType type, Vector3 position, float scale,
                  std::shared_ptr<Render::Material> material) {
    GameObject* object = Render::Primitives::CreatePrimitive(type);
    object->transform()->localPosition = position;
    object->transform()->localScale = Vector3(scale);
    object->transform()->localRotation = Euler(0, position.x * 13, 0);
    object->GetComponent<Render::MeshRenderer>()->SetSharedMaterial(std::move(material));
    return object;
}

void PhoneWithCamera() {
    Runtime::Reset();
    UI::Screen::SetResolution(780, 1688);
    GameObject* eye = GameObject::Create("Main Camera");
    eye->transform()->localPosition = {0, 1.45f, 0};
    auto* camera = eye->AddComponent<Camera>();
    camera->tag = Camera::MainCameraTag;
}

// What the AR view shows along a route: five placeholders 2.5 m in scale
// ahead (spheres and cubes, lit and unlit), each with its name label; the
// guidance line of 4 m samples fading in and out, 26 m ahead with a bend;
// the target beacon.
struct ArView {
    ArView() {
        PhoneWithCamera();
        auto lit = MaterialOf(Render::RenderPipeline::LitShader, UI::Color(0.31f, 0.78f, 0.32f, 1));
        auto unlit = MaterialOf(Render::RenderPipeline::UnlitShader, UI::Color(0.14f, 0.88f, 0.93f, 1));
        for (int i = 0; i < 5; ++i) {
            const Vector3 at(-6.0f + 3.0f * i, 1.4f, 8.0f + 4.0f * i);
            GameObject* shape =
                Shape(i % 2 ? PrimitiveType::Cube : PrimitiveType::Sphere, at, 2.5f, i % 3 ? lit : unlit);
            auto* label = GameObject::Create("NameLabel", shape)->AddComponent<Render::TextMesh>();
            label->transform()->localPosition = {0, 1.2f, 0};
            label->text = "Point " + std::to_string(i + 1);
            label->fontSize = 56;
            label->characterSize = 0.07f;
            label->anchor = UI::TextAnchor::MiddleCenter;
            label->alignment = Render::TextAlignment::Center;
        }
        auto* line = GameObject::Create("RouteGroundLine")->AddComponent<Render::LineRenderer>();
        const UI::Color yellow(0.99f, 0.77f, 0.16f, 1);
        line->SetSharedMaterial(MaterialOf(Render::RenderPipeline::UnlitShader, yellow));
        line->numCapVertices = 8;
        line->numCornerVertices = 6;
        line->widthMultiplier = 0.22f;
        line->colorGradient.SetKeys({{yellow, 0}, {yellow, 1}},
                                    {{0.15f, 0}, {1, 0.12f}, {1, 0.88f}, {0.15f, 1}});
        std::vector<Vector3> points;
        for (int i = 0; i <= 7; ++i) {
            const float z = -1.0f + 4.0f * i;
            points.emplace_back(i < 4 ? 0.0f : 1.5f * (i - 3), 0.08f, z);
        }
        line->SetPositions(points);
        Shape(PrimitiveType::Sphere, {6, 2.2f, 25}, 0.45f,
              MaterialOf(Render::RenderPipeline::UnlitShader, UI::Color(1, 0.28f, 0.34f, 1)));
    }
};

void Report(benchmark::State& state, const Render::FrameRenderer& renderer) {
    const auto& stats = renderer.sceneStats();
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["meshes"] = stats.meshes;
    state.counters["texts"] = stats.texts;
}

// The whole frame: camera image, scene, PNG-ready RGBA.
void BM_Scene3dArView(benchmark::State& state) {
    ArView view;
    Render::FrameRenderer renderer;
    Render::Image frame;
    renderer.Render(frame);  // text images drawn once, as from frame to frame
    for (auto _ : state) {
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    Report(state, renderer);
}
BENCHMARK(BM_Scene3dArView)->Unit(benchmark::kMillisecond);

// The same view without the scene: the frame's cost without 3D.
void BM_Scene3dArViewBackdropOnly(benchmark::State& state) {
    PhoneWithCamera();
    Render::FrameRenderer renderer;
    Render::Image frame;
    for (auto _ : state) {
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
}
BENCHMARK(BM_Scene3dArViewBackdropOnly)->Unit(benchmark::kMillisecond);

// Labels whose texts change every frame: layout and glyph drawing included.
void BM_Scene3dArViewNewLabels(benchmark::State& state) {
    ArView view;
    std::vector<Render::TextMesh*> labels = Runtime::FindObjectsByType<Render::TextMesh>();
    Render::FrameRenderer renderer;
    Render::Image frame;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (auto* label : labels) label->text = "Point " + std::to_string(round);
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
}
BENCHMARK(BM_Scene3dArViewNewLabels)->Unit(benchmark::kMillisecond);

// A grid of lit spheres (720 triangles each) filling much of the view.
void BM_Scene3dLitSpheres(benchmark::State& state) {
    PhoneWithCamera();
    const int count = static_cast<int>(state.range(0));
    auto lit = MaterialOf(Render::RenderPipeline::LitShader, UI::Color(0.99f, 0.62f, 0.18f, 1));
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    for (int i = 0; i < count; ++i)
        Shape(PrimitiveType::Sphere,
              {-3.0f + 6.0f * (i % side) / side, 0.5f + 2.5f * (i / side) / side, 6.0f + i % 3}, 1.4f, lit);
    Render::FrameRenderer renderer(nullptr);
    Render::Image frame;
    for (auto _ : state) {
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    Report(state, renderer);
}
BENCHMARK(BM_Scene3dLitSpheres)->Arg(4)->Arg(12)->Arg(40)->Unit(benchmark::kMillisecond);

// Fill rate: a wall 2 m ahead that covers the whole screen, unlit (0) or lit (1).
void BM_Scene3dFillScreen(benchmark::State& state) {
    PhoneWithCamera();
    const char* shader =
        state.range(0) ? Render::RenderPipeline::LitShader : Render::RenderPipeline::UnlitShader;
    Shape(PrimitiveType::Quad, {0, 1.45f, 2}, 10, MaterialOf(shader, UI::Color(0.8f, 0.5f, 0.2f, 1)));
    Render::FrameRenderer renderer(nullptr);
    Render::Image frame;
    for (auto _ : state) {
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    Report(state, renderer);
}
BENCHMARK(BM_Scene3dFillScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
