// Builders of the app shell beyond the shared widget kit.

#include "engine/ui/text.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

// Builds a label through the shared kit's FitLabel, passing placement, size range, style and
// anchor on unchanged, then switches rich text off on the returned component, so markup inside a
// value shows as ordinary characters instead of styling the label.
Engine::UI::Text* PexorDemoUiBootstrap::SessionTextLabel(Engine::Transform* parent, std::string_view name, float x,
                                                         float y, float width, float height,
                                                         std::string_view value, int maxSize, int minSize,
                                                         Engine::UI::FontStyle style, const Engine::UI::Color& color,
                                                         Engine::UI::TextAnchor anchor) const {
    Engine::UI::Text* text = _ui.FitLabel(parent, name, x, y, width, height, value, maxSize, minSize, style, color, anchor);
    text->supportRichText = false;
    return text;
}

}  // namespace Pexor::Features::UI
