#pragma once

namespace Engine::Render {

// From a graphic's local space (canvas units, origin at its pivot, y up) to
// the pixels of the screen (origin at the top-left corner, y down): a point
// (x, y) lands at (x0 + x * scale, y0 - y * scale).
struct DeviceMapping {
    double x0 = 0;
    double y0 = 0;
    double scale = 1;

    double X(double x) const { return x0 + x * scale; }
    double Y(double y) const { return y0 - y * scale; }
    DeviceMapping Shifted(double dx, double dy) const { return {x0 + dx, y0 + dy, scale}; }
};

}  // namespace Engine::Render
