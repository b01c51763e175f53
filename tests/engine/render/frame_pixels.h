#pragma once
// Questions the render tests ask of a rendered frame: how many pixels of a
// region pass a test, and whether two colours are equal within a tolerance.
#include <algorithm>
#include <functional>

#include "engine/render/image.h"
#include "engine/ui/color.h"

namespace FramePixels {

using Engine::UI::Color32;
using Frame = Engine::Render::Image;

inline bool Near(Color32 a, Color32 b, int tolerance = 1) {
    auto close = [&](int x, int y) { return x - y <= tolerance && y - x <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// Pixels in [x0, x1) x [y0, y1) (clipped to the frame) for which `test` holds.
inline int Count(const Frame& frame, int x0, int y0, int x1, int y1,
                 const std::function<bool(Color32)>& test) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(frame.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(frame.width(), x1); ++x)
            if (test(frame.GetPixel(x, y))) ++n;
    return n;
}
inline int Count(const Frame& frame, const std::function<bool(Color32)>& test) {
    return Count(frame, 0, 0, frame.width(), frame.height(), test);
}

inline std::function<bool(Color32)> Is(Color32 c) {
    return [c](Color32 p) { return p == c; };
}
inline bool Inked(Color32 p) { return p.a > 0; }

}  // namespace FramePixels
