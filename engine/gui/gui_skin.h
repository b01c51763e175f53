#pragma once
#include "engine/gui/gui_style.h"
#include "engine/ui/text_layout.h"

namespace Engine::Gui {

// The styles of the immediate-mode controls and the font they use.
struct GUISkin {
    static constexpr int DefaultFontSize = 13;

    UI::Font font;  // none: the built-in font
    GUIStyle box{UI::TextAnchor::UpperCenter, false, 0, UI::Color::White(), UI::Color(0, 0, 0, 0.6f), 4.0f};
    GUIStyle label{UI::TextAnchor::UpperLeft, true, 0, UI::Color::White(), UI::Color::Clear(), 2.0f};
    GUIStyle button{UI::TextAnchor::MiddleCenter, false, 0, UI::Color::White(), UI::Color(0.3f, 0.3f, 0.3f, 0.9f),
                    4.0f};
};

}  // namespace Engine::Gui
