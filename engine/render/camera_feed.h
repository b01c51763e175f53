#pragma once
#include <memory>

#include "engine/render/image.h"

namespace Engine::Render {

// Where the camera image under the UI comes from: the simulated phone's
// camera, or a stand-in backdrop. The frame renderer asks once a frame and
// draws what it gets below every canvas, scaled to cover the screen.
class CameraFeed {
public:
    virtual ~CameraFeed() = default;

    // The camera image for a screen of width x height pixels (ideally of that
    // size), or null when there is none; the renderer then starts from
    // transparent black. An image once handed out must not change: a new
    // picture is a new image (the renderer keeps what it made of the last one).
    virtual std::shared_ptr<const Image> Frame(int width, int height) = 0;
};

}  // namespace Engine::Render
