#pragma once
#include <string>

#include "engine/gui/gui_style.h"
#include "engine/ui/rect.h"

namespace Engine::Gui {

// One control drawn in a GUI pass, for the renderer. The rectangle is in
// screen pixels from the top-left corner, y down: (x, y) is its top-left.
struct GUICommand {
    enum class Kind { Label, Box, Button };

    Kind kind = Kind::Label;
    UI::Rect rect;
    std::string text;
    GUIStyle style;
};

}  // namespace Engine::Gui
