#pragma once
#include <memory>

#include "engine/render/camera_feed.h"
#include "engine/render/image.h"
#include "engine/render/scene_renderer.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Engine::Render {

// Renders what the phone's screen shows into an RGBA image: the camera image
// at the bottom, then the 3D scene as the main camera (Camera::Main) sees it
// (SceneRenderer; nothing without a main camera), then every active root
// canvas, the lowest sorting order first, each in its own draw order. The image is the screen's size in
// pixels (UI::Screen), and each canvas is drawn at its scale factor, so a
// 390 x 844 reference canvas on a 780 x 1688 screen is 2 pixels a unit and
// canvas coordinates map exactly to pixels.
//
// Rasterised in memory, the UI with cairo and pango and the scene in
// software: the same scene gives the same pixels on every run and machine.
class FrameRenderer {
public:
    // With a SyntheticCameraFeed as the camera.
    FrameRenderer();
    explicit FrameRenderer(std::shared_ptr<CameraFeed> feed);
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // The camera below the UI; null for transparent black.
    std::shared_ptr<CameraFeed> cameraFeed;

    // Brings the canvases up to date (UI::Canvas::ForceUpdateCanvases) and
    // draws the frame.
    Image Render();
    // The same into `target`, resized to the screen when needed (its memory
    // is reused from frame to frame).
    void Render(Image& target);

    // What the last frame drew of the 3D scene.
    const SceneRenderer::Stats& sceneStats() const { return _scene.lastFrame(); }

private:
    void DrawCamera(int width, int height);
    void DrawScene(int width, int height);

    cairo_surface_t* _surface = nullptr;
    // The last camera image and its pixels ready for cairo, while the feed
    // keeps handing out that image.
    std::shared_ptr<const Image> _cameraFrame;
    cairo_surface_t* _cameraSurface = nullptr;
    SceneRenderer _scene;
};

}  // namespace Engine::Render
