// Costs of the whole app as `pexor walk` runs it: starting the app's scene
// up to its first built frame, one refresh of all screens (what every tick of
// a walk and every screen switch does), and turning a frame into pixels and
// a PNG.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/app_environment.h"
#include "app/app_scene.h"
#include "app/plugins.h"
#include "app/ui_visitor.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/frame_renderer.h"
#include "src/catalog/pexor_language_state.h"
#include "src/ui/screen_router.h"

namespace {

using Pexor::App::AppScene;
using Pexor::App::UiVisitor;

constexpr double FrameSeconds = 1.0 / 30.0;

// What every command does before it builds the scene.
void PrepareProcess() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    Pexor::App::UsePackagedAssets();
    Pexor::App::UsePreferences(std::nullopt);
    Pexor::Data::PexorLanguageState::SetLanguage("ru-RU");
    Pexor::App::RegisterSystemPlugins();
}

// The Home tab: the shell shows Home and rebuilds every screen.
Engine::GameObject* HomeTab() {
    Engine::GameObject* tabs = UiVisitor::Find(AppScene::TabsPath);
    return tabs && tabs->childCount() > 0 ? tabs->GetChild(0) : nullptr;
}

void BM_StartUpToFirstFrame(benchmark::State& state) {
    PrepareProcess();
    Engine::LogCapture quiet;
    for (auto _ : state) {
        AppScene scene(AppScene::Options{});  // builds and runs the first frame
        benchmark::DoNotOptimize(scene.Router());
        state.PauseTiming();
        Engine::Runtime::Reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_RefreshAllScreens(benchmark::State& state) {
    PrepareProcess();
    Engine::LogCapture quiet;
    AppScene scene(AppScene::Options{});
    Engine::GameObject* tab = HomeTab();
    if (!tab) {
        state.SkipWithError("no Home tab");
        return;
    }
    for (auto _ : state) {
        UiVisitor::Click(tab);
        // The old widgets go at the end of the frame.
        Engine::Runtime::Step(FrameSeconds);
    }
    Engine::Runtime::Reset();
}
BENCHMARK(BM_RefreshAllScreens)->Unit(benchmark::kMillisecond);

void BM_RenderFrame(benchmark::State& state) {
    PrepareProcess();
    Engine::LogCapture quiet;
    AppScene scene(AppScene::Options{});
    scene.Router()->Show(state.range(0) == 0 ? "Home" : "Routes");
    Engine::Runtime::Step(FrameSeconds);
    Engine::Render::FrameRenderer renderer;
    Engine::Render::Image image;
    for (auto _ : state) {
        renderer.Render(image);
        benchmark::DoNotOptimize(image.pixels().data());
    }
    state.SetLabel(state.range(0) == 0 ? "Home" : "Routes");
    Engine::Runtime::Reset();
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FrameToPng(benchmark::State& state) {
    PrepareProcess();
    Engine::LogCapture quiet;
    AppScene scene(AppScene::Options{});
    Engine::Runtime::Step(FrameSeconds);
    Engine::Render::FrameRenderer renderer;
    const Engine::Render::Image image = renderer.Render();
    for (auto _ : state) benchmark::DoNotOptimize(image.EncodePng());
    Engine::Runtime::Reset();
}
BENCHMARK(BM_FrameToPng)->Unit(benchmark::kMillisecond);

}  // namespace
