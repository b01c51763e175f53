#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/invariant_format.h"
#include "engine/ui/color.h"
#include "engine/ui/text_layout.h"
#include "src/ui/kit/pexor_button_style.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace Engine::UI

namespace Pexor::Features::UI {

class PexorLineIcon;

// The kit every screen is built from. Each builder creates one named object
// (some with fixed children: "Fill", "Text", "Icon", "TopBorder", "Scroll",
// "Content", "Divider") under a parent, places it in reference units and gives
// it one visual or a button. Positions and sizes are (x, y, width, height)
// measured right and down from the parent's top-left corner. A card is a
// one-unit border round an inner fill; card builders return the fill, so
// content at (x, y) of a card sits at (x + 1, y + 1) from its outer corner.
//
// Children are drawn in creation order, so a screen adds its widgets back to
// front. Nothing here keeps widget state; the only settings are the fonts.
class PexorWidgetBuilders {
public:
    using Action = std::function<void()>;
    using Anchor = Engine::UI::TextAnchor;
    using FontStyle = Engine::UI::FontStyle;

    // Colour of the home screen's large texts (the bytes of Ink).
    static constexpr Engine::UI::Color HomeTextColor{31 / 255.0f, 26 / 255.0f, 20 / 255.0f, 1};

    Engine::UI::Font font;          // every label
    Engine::UI::Font homeTextFont;  // the home screen's large texts; none: `font`

    // --- rectangles and plain visuals ---------------------------------------

    static Engine::UI::RectTransform* Rect(Engine::Transform* parent, std::string_view name, float x, float y,
                                           float width, float height);
    // Measured up from the parent's bottom-left corner.
    static Engine::UI::RectTransform* RectBottom(Engine::Transform* parent, std::string_view name, float x,
                                                 float bottom, float width, float height);
    // Fills the parent: anchors (0, 0) to (1, 1), zero offsets.
    static void Stretch(Engine::UI::RectTransform* rect);
    // A plain image for radius <= 0, else a rounded rectangle; no pointer input.
    static Engine::UI::RectTransform* RectImage(Engine::Transform* parent, std::string_view name, float x, float y,
                                                float width, float height, const Engine::UI::Color& color,
                                                int radius);
    // Returns the inner "Fill" (its parent is the card).
    static Engine::UI::RectTransform* Card(Engine::Transform* parent, std::string_view name, float x, float y,
                                           float width, float height, const Engine::UI::Color& fill,
                                           const Engine::UI::Color& border, int radius);
    // Gives the card of this fill a new outer size; the fill keeps its border round it.
    static void ResizeCard(Engine::UI::RectTransform* fill, float width, float height);
    // Full width, its bottom edge on top of the bottom bar; stops taps beneath it.
    static Engine::UI::RectTransform* BottomPanel(Engine::Transform* parent, std::string_view name, float height,
                                                  const Engine::UI::Color& fill);
    static void Divider(Engine::Transform* parent, float y);

    // --- texts --------------------------------------------------------------
    //
    // Labels wrap at their width and keep the lines that fit their height.
    // A label whose box holds one line shrinks to fit it, down to 70 % of its
    // size; a text that still loses lines (also a fitted one at its smallest
    // size) ends after its last whole word shown, with "…".

    Engine::UI::Text* Label(Engine::Transform* parent, std::string_view name, float x, float y, float width,
                            float height, std::string_view value, int size, FontStyle style,
                            const Engine::UI::Color& color, Anchor anchor) const;
    Engine::UI::Text* FitLabel(Engine::Transform* parent, std::string_view name, float x, float y, float width,
                               float height, std::string_view value, int maxSize, int minSize, FontStyle style,
                               const Engine::UI::Color& color, Anchor anchor) const;
    Engine::UI::Text* HomeText(Engine::Transform* parent, std::string_view name, float x, float y, float width,
                               float height, std::string_view value, int size, Anchor anchor) const;
    Engine::UI::Text* HomeFitText(Engine::Transform* parent, std::string_view name, float x, float y, float width,
                                  float height, std::string_view value, int maxSize, int minSize,
                                  Anchor anchor) const;
    void ConfigureHomeText(Engine::UI::Text* text) const;
    void RoundedLabel(Engine::Transform* parent, std::string_view name, float x, float y, float width, float height,
                      std::string_view value, int size, const Engine::UI::Color& textColor,
                      const Engine::UI::Color& fill, const Engine::UI::Color& border, int radius) const;
    // A capsule: size 13, radius height / 2 (halves to even).
    void Pill(Engine::Transform* parent, std::string_view name, float x, float y, float width, float height,
              std::string_view value, const Engine::UI::Color& textColor, const Engine::UI::Color& fill,
              const Engine::UI::Color& border) const;

    // --- icons --------------------------------------------------------------

    static PexorLineIcon* Icon(Engine::Transform* parent, std::string_view name, float x, float y, float width,
                               float height, std::string_view iconId, const Engine::UI::Color& color);
    // Returns the card's fill, with the icon centred in it.
    static Engine::UI::RectTransform* IconCircle(Engine::Transform* parent, std::string_view name, float x, float y,
                                                 float width, float height, std::string_view iconId,
                                                 const Engine::UI::Color& iconColor, const Engine::UI::Color& fill,
                                                 const Engine::UI::Color& border, int radius);
    void GeoChip(Engine::Transform* parent, float x, float y) const;
    // A figure centred on x with its caption below.
    void Stat(Engine::Transform* parent, float x, float y, std::string_view value, std::string_view label) const;

    // --- buttons ------------------------------------------------------------

    Engine::UI::Button* UiButton(Engine::Transform* parent, std::string_view name, float x, float y, float width,
                                 float height, std::string_view label, PexorButtonStyle style,
                                 Action onClick) const;
    Engine::UI::Button* UiIconButton(Engine::Transform* parent, std::string_view name, float x, float y,
                                     float width, float height, std::string_view iconId, std::string_view label,
                                     PexorButtonStyle style, Action onClick) const;
    // 36 x 36; "‹" and "›" show the chevrons, anything else names the icon.
    static void SquareButton(Engine::Transform* parent, std::string_view name, float x, float y,
                             std::string_view value, Action onClick);
    // Makes the whole rectangle of an existing object a tap area.
    static void MakeClickable(Engine::Transform* targetTransform, Action onClick);
    // Gives an object without a graphic a clear tap area over its whole
    // rectangle, with a button that shows no press.
    static void MakeTapArea(Engine::Transform* targetTransform, Action onClick);

    static Engine::UI::Color GetButtonFill(PexorButtonStyle style);
    static Engine::UI::Color GetButtonText(PexorButtonStyle style);

    // --- progress and screen roots ------------------------------------------

    // A capsule track with a fill never narrower than the bar is high.
    static void Progress(Engine::Transform* parent, std::string_view name, float x, float y, float width,
                         float height, float progress, const Engine::UI::Color& fill,
                         const Engine::UI::Color& track);
    static void Progress(Engine::Transform* parent, std::string_view name, float x, float y, float width,
                         float height, float progress, const Engine::UI::Color& fill);

    static void PrepareScreen(Engine::UI::RectTransform* screen, const Engine::UI::Color& background);
    // The camera view shows through.
    static void PrepareTransparentScreen(Engine::UI::RectTransform* screen);
    // A vertically scrolling page ending on top of the bottom bar; returns its content.
    static Engine::UI::RectTransform* PrepareScrollScreen(Engine::UI::RectTransform* screen,
                                                          const Engine::UI::Color& background,
                                                          float contentHeight);
    // Every child is deactivated at once (last first) and destroyed at the end of the frame.
    static void ClearChildren(Engine::Transform* parent);

    // --- texts of the text table --------------------------------------------

    static std::string T(std::string_view key);
    static std::string Tf(std::string_view key, std::vector<Engine::Invariant::FormatArg> args);
};

}  // namespace Pexor::Features::UI
