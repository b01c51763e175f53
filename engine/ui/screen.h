#pragma once
#include "engine/core/event.h"
#include "engine/ui/rect.h"

namespace Engine::UI {

// The device screen as the UI sees it: its size in pixels, its density and
// the safe area (the part free of notches and system bars), in pixels from
// the bottom-left corner with y up. Set by the platform (the simulated phone);
// Changed is raised after every change of any of these values.
//
// The default is a phone of 1170 x 2532 pixels at 460 dpi with the whole
// screen safe. Runtime::Reset restores it.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();

    // A new size resets the safe area to the whole screen. Sizes below 1 count as 1.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    // Clipped to the screen.
    static void SetSafeArea(const Rect& pixels);

    static Event<>& Changed();

    static void Reset();
};

}  // namespace Engine::UI
