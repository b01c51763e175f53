/*
 * Keeps one set of screen values for the whole process. The setters first bring their input into
 * range, return early if nothing would change, and raise Changed only after storing the new state,
 * so handlers read consistent values. Call SetResolution before SetSafeArea, since a new size
 * replaces the safe area.
 */
#include "engine/ui/screen.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace Engine::UI {
namespace {

constexpr int kDefaultWidth = 1170;
constexpr int kDefaultHeight = 2532;
constexpr float kDefaultDpi = 460;

struct State {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    float dpi = kDefaultDpi;
    Rect safeArea{0, 0, kDefaultWidth, kDefaultHeight};
};

// The first use also hooks Reset to the runtime's reset; the flag keeps that to a single
// subscription.
State& S() {
    static State state;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Runtime::Resetting().Subscribe([] { Screen::Reset(); });
    }
    return state;
}

}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
Rect Screen::safeArea() { return S().safeArea; }

Event<>& Screen::Changed() {
    static Event<> event;
    return event;
}

void Screen::SetResolution(int w, int h) {
    auto& s = S();
    w = std::max(1, w);
    h = std::max(1, h);
    Rect full(0, 0, static_cast<float>(w), static_cast<float>(h));
    // The safe area counts too: setting the same size again still widens a narrowed safe area and
    // raises Changed.
    if (s.width == w && s.height == h && s.safeArea == full) return;
    s.width = w;
    s.height = h;
    s.safeArea = full;
    Changed().Raise();
}

void Screen::SetDpi(float value) {
    auto& s = S();
    value = std::max(1.0f, value);
    if (s.dpi == value) return;
    s.dpi = value;
    Changed().Raise();
}

void Screen::SetSafeArea(const Rect& pixels) {
    auto& s = S();
    Rect clipped =
        Rect::Intersect(pixels, Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height)));
    if (clipped == s.safeArea) return;
    s.safeArea = clipped;
    Changed().Raise();
}

void Screen::Reset() {
    auto& s = S();
    s = State{};
}

}  // namespace Engine::UI
