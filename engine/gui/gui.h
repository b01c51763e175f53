#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/gui/gui_command.h"
#include "engine/gui/gui_skin.h"
#include "engine/gui/gui_style.h"
#include "engine/ui/rect.h"

namespace Engine::Gui {

// Immediate-mode controls, called from components' OnGUI: each call adds a
// control to the current frame's list, which the renderer draws over
// everything else in call order. Rectangles are in screen pixels from the
// top-left corner, y down. Main thread only; Runtime::Reset restores the
// default skin and forgets pending clicks.
class GUI {
public:
    static GUISkin& skin();

    static void Label(const UI::Rect& rect, std::string_view text);
    static void Label(const UI::Rect& rect, std::string_view text, const GUIStyle& style);
    static void Box(const UI::Rect& rect, std::string_view text);
    static void Box(const UI::Rect& rect, std::string_view text, const GUIStyle& style);
    // True in the GUI pass of the frame after a click inside the rectangle.
    static bool Button(const UI::Rect& rect, std::string_view text);
    static bool Button(const UI::Rect& rect, std::string_view text, const GUIStyle& style);

    // The controls of the current frame's GUI pass, in call order; empty
    // when nothing was drawn in this frame.
    static std::vector<GUICommand> Commands();

    // Platform side: a tap at a screen pixel (top-left origin), seen by the
    // buttons of the next frame's GUI pass.
    static void ClickAt(float x, float y);

    GUI() = delete;
};

}  // namespace Engine::Gui
