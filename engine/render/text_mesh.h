#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/render/text_alignment.h"
#include "engine/ui/color.h"
#include "engine/ui/text_layout.h"

namespace Engine::Render {

// Text standing in the 3D scene, in the plane of its object's local x and y
// axes, read from the side its object's forward axis points away from (so a
// text whose forward equals the camera's forward faces the camera). Its em
// size in world units is fontSize * characterSize / 10 before the object's
// scale; `anchor` is the point of the text's box at the object's origin.
class TextMesh : public Component {
public:
    std::string text;
    UI::Font font;  // none: the built-in font
    int fontSize = 13;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    UI::TextAnchor anchor = UI::TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
    UI::Color color = UI::Color::White();

    // The em size in the object's local units.
    float EmSize() const { return static_cast<float>(fontSize) * characterSize / 10.0f; }
};

}  // namespace Engine::Render
