#pragma once
#include <memory>

#include "engine/render/camera_feed.h"

namespace Engine::Render {

// A stand-in for a camera image: an opaque soft gradient, light above and
// darker below like a street, with a few blurred shapes. The same pixels for
// the same size on every run and machine; made once per size.
class SyntheticCameraFeed : public CameraFeed {
public:
    std::shared_ptr<const Image> Frame(int width, int height) override;

    // Draws the backdrop at that size.
    static Image Draw(int width, int height);

private:
    std::shared_ptr<const Image> _frame;
};

}  // namespace Engine::Render
