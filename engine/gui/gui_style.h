#pragma once
#include "engine/ui/color.h"
#include "engine/ui/text_layout.h"

namespace Engine::Gui {

// How an immediate-mode control draws: its text's placement, wrapping, size
// and colour, its background and the padding between its edges and the text,
// in screen pixels. A font size of 0 is the skin's default size.
struct GUIStyle {
    UI::TextAnchor alignment = UI::TextAnchor::UpperLeft;
    bool wordWrap = false;
    int fontSize = 0;
    UI::Color textColor = UI::Color::White();
    UI::Color backgroundColor = UI::Color::Clear();
    float padding = 4.0f;
};

}  // namespace Engine::Gui
