#pragma once
#include <memory>

#include "engine/render/camera_feed.h"
#include "engine/render/image.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Engine::Render {

// Renders what the phone's screen shows into an RGBA image: the camera image
// at the bottom, then every active root canvas, the lowest sorting order
// first, each in its own draw order. The image is the screen's size in
// pixels (UI::Screen), and each canvas is drawn at its scale factor, so a
// 390 x 844 reference canvas on a 780 x 1688 screen is 2 pixels a unit and
// canvas coordinates map exactly to pixels.
//
// Rasterised in memory with cairo and pango: the same scene gives the same
// pixels on every run and machine.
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

private:
    void DrawCamera(int width, int height);

    cairo_surface_t* _surface = nullptr;
    // The last camera image and its pixels ready for cairo, while the feed
    // keeps handing out that image.
    std::shared_ptr<const Image> _cameraFrame;
    cairo_surface_t* _cameraSurface = nullptr;
};

}  // namespace Engine::Render
