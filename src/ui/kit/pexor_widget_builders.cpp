/*
 * Builds interface parts as child objects, setting position, look and input in one call. Rect
 * makes the object, RectImage adds a shape to it, and Card nests two such shapes as border and
 * fill. Labels, icons and buttons are then placed in the fill that Card returns, so their
 * coordinates start one unit inside the border. The text methods read the two fonts held by this
 * object. The methods that prepare a screen clear its old children first, so the same screen
 * object can be filled again.
 */
#include "src/ui/kit/pexor_widget_builders.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "src/catalog/pexor_text.h"
#include "src/ui/kit/pexor_line_icon.h"
#include "src/ui/kit/pexor_rounded_rect.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Features::UI {

using Engine::Transform;
using Engine::Vector2;
using Engine::UI::Button;
using Engine::UI::Color;
using Engine::UI::Graphic;
using Engine::UI::Image;
using Engine::UI::RectTransform;
using Engine::UI::Text;

namespace {

constexpr float kPageWidth = 390;
constexpr float kBottomNavHeight = 72;
// Gives 772, but only as a starting height: PrepareScrollScreen then ties the scroll area to the
// screen's own height.
constexpr float kScrollHeight = 844 - kBottomNavHeight;
constexpr float kScrollSensitivity = 28;
constexpr float kLineSpacing = 0.88f;
constexpr int kButtonRadius = 12;
constexpr int kBestFitMinSize = 11;
// A one-line label too long for its box gets smaller rather than lose words,
// but not so small that it no longer reads as the label it is.
constexpr float kSingleLineShrinkRatio = 0.7f;

// Nearest whole number, halves to the even neighbour (12.5 gives 12).
int RoundHalfToEven(float value) {
    const float floor = std::floor(value);
    const float fraction = value - floor;
    // Halves go to the even neighbour: 13.5 has the odd floor 13 and gives 14. The test is != 0
    // because % 2 of a negative odd number is -1, so -2.5 (floor -3) gives -2.
    int result = static_cast<int>(floor);
    if (fraction > 0.5f || (fraction == 0.5f && result % 2 != 0)) ++result;
    return result;
}

Color GetButtonBorder(PexorButtonStyle style) {
    // The two light styles get a visible line; the strong fills get a border of their own colour,
    // which makes it disappear.
    return style == PexorButtonStyle::Secondary || style == PexorButtonStyle::Ghost
               ? PexorUiTheme::Border
               : PexorWidgetBuilders::GetButtonFill(style);
}

int ButtonLabelSize(float height) { return height < 42 ? 14 : 18; }

// A colour-tint button on the card (the outer, border-coloured rectangle
// that a card fill belongs to), so a tap anywhere on the card presses it.
Button* AddButton(Transform* target, Graphic* graphic, PexorWidgetBuilders::Action onClick) {
    // Reuses a button already on the object, so a second call does not stack components but
    // subscribes a further action.
    auto* button = target->gameObject()->GetOrAddComponent<Button>();
    button->transition = Button::Transition::ColorTint;
    // The kit's shapes are made with pointer input off; the one that carries the button has to
    // take it, or no tap arrives.
    if (graphic) graphic->raycastTarget = true;
    button->targetGraphic = graphic;
    if (onClick) button->onClick.Subscribe(std::move(onClick));
    return button;
}

Button* AddCardButton(RectTransform* cardFill, PexorWidgetBuilders::Action onClick) {
    // Works only for a fill that Card returned: its parent is the border shape, which becomes the
    // graphic that is pressed and tinted.
    Transform* card = cardFill->parent();
    return AddButton(card, card->gameObject()->GetComponent<Graphic>(), std::move(onClick));
}

void SetBestFit(Text* text, int minSize, int maxSize) {
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = minSize;
    text->resizeTextMaxSize = maxSize;
}

}  // namespace

// --- rectangles and plain visuals -------------------------------------------

RectTransform* PexorWidgetBuilders::Rect(Transform* parent, std::string_view name, float x, float y, float width,
                                         float height) {
    auto* go = Engine::GameObject::Create(std::string(name), parent ? parent->gameObject() : nullptr);
    auto* rect = go->AddComponent<RectTransform>();
    // Anchor and pivot both sit at the top left, so callers count y downwards while the layout
    // counts it upwards: y = 20 becomes -20.
    rect->anchorMin = {0, 1};
    rect->anchorMax = {0, 1};
    rect->pivot = {0, 1};
    rect->anchoredPosition = {x, -y};
    rect->sizeDelta = {width, height};
    return rect;
}

RectTransform* PexorWidgetBuilders::RectBottom(Transform* parent, std::string_view name, float x, float bottom,
                                               float width, float height) {
    // Made at y 0 and then tied to the bottom left corner, pivot included, so `bottom` counts
    // upwards to the lower edge.
    auto* rect = Rect(parent, name, x, 0, width, height);
    rect->anchorMin = {0, 0};
    rect->anchorMax = {0, 0};
    rect->pivot = {0, 0};
    rect->anchoredPosition = {x, bottom};
    return rect;
}

void PexorWidgetBuilders::Stretch(RectTransform* rect) {
    if (!rect) return;
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    // Offsets are measured from the anchors, so they are set to zero only after the anchors have
    // moved.
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
}

RectTransform* PexorWidgetBuilders::RectImage(Transform* parent, std::string_view name, float x, float y,
                                              float width, float height, const Color& color, int radius) {
    auto* rect = Rect(parent, name, x, y, width, height);
    // A radius of 0 or less needs no corner arcs and uses Image. Both kinds have pointer input
    // off, so decoration does not catch taps meant for what lies beneath.
    if (radius <= 0) {
        auto* image = rect->gameObject()->AddComponent<Image>();
        image->color = color;
        image->raycastTarget = false;
    } else {
        auto* rounded = rect->gameObject()->AddComponent<PexorRoundedRect>();
        rounded->Configure(color, static_cast<float>(radius));
        rounded->raycastTarget = false;
    }
    return rect;
}

RectTransform* PexorWidgetBuilders::Card(Transform* parent, std::string_view name, float x, float y, float width,
                                         float height, const Color& fill, const Color& border, int radius) {
    // A 100 x 40 card with radius 12 is a border shape of that size with a 98 x 38 fill of radius
    // 11 at (1, 1), which leaves a one-unit rim. The fill is returned, not the outer shape: moving
    // the whole card means moving the fill's parent.
    auto* card = RectImage(parent, name, x, y, width, height, border, radius);
    return RectImage(card, "Fill", 1, 1, width - 2, height - 2, fill, std::max(2, radius - 1));
}

void PexorWidgetBuilders::ResizeCard(RectTransform* fill, float width, float height) {
    // Takes the fill as Card returned it, but the outer size, and keeps the one-unit rim. Resizing
    // the fill alone would leave the border shape at its old size.
    fill->sizeDelta = {width - 2, height - 2};
    if (RectTransform* card = fill->parentRectTransform()) card->sizeDelta = {width, height};
}

RectTransform* PexorWidgetBuilders::BottomPanel(Transform* parent, std::string_view name, float height,
                                                const Color& fill) {
    auto* panel = RectBottom(parent, name, 0, kBottomNavHeight, kPageWidth, height);
    panel->gameObject()->AddComponent<Image>()->color = fill;  // keeps pointer input: stops taps beneath
    RectImage(panel, "TopBorder", 0, 0, kPageWidth, 1, PexorUiTheme::Border, 0);
    return panel;
}

void PexorWidgetBuilders::Divider(Transform* parent, float y) {
    RectImage(parent, "Divider", 0, y, 348, 1, PexorUiTheme::Border, 0);
}

// --- texts ------------------------------------------------------------------

Text* PexorWidgetBuilders::Label(Transform* parent, std::string_view name, float x, float y, float width,
                                 float height, std::string_view value, int size, FontStyle style,
                                 const Color& color, Anchor anchor) const {
    auto* rect = Rect(parent, name, x, y, width, height);
    auto* text = rect->gameObject()->AddComponent<Text>();
    text->font = font;
    text->text = std::string(value);
    text->fontSize = size;
    text->fontStyle = style;
    text->color = color;
    text->alignment = anchor;
    // Wraps at the width and cuts at the height, so a long text does not spill over its
    // neighbours; the shrink ratio and the ellipsis below soften that cut.
    text->horizontalOverflow = Engine::UI::HorizontalWrapMode::Wrap;
    text->verticalOverflow = Engine::UI::VerticalWrapMode::Truncate;
    text->lineSpacing = kLineSpacing;
    text->singleLineShrinkRatio = kSingleLineShrinkRatio;
    text->ellipsizeCut = true;  // what still does not fit ends at a word, visibly shortened
    text->raycastTarget = false;
    return text;
}

Text* PexorWidgetBuilders::FitLabel(Transform* parent, std::string_view name, float x, float y, float width,
                                    float height, std::string_view value, int maxSize, int minSize,
                                    FontStyle style, const Color& color, Anchor anchor) const {
    auto* text = Label(parent, name, x, y, width, height, value, maxSize, style, color, anchor);
    SetBestFit(text, minSize, maxSize);
    return text;
}

Text* PexorWidgetBuilders::HomeText(Transform* parent, std::string_view name, float x, float y, float width,
                                    float height, std::string_view value, int size, Anchor anchor) const {
    auto* text = Label(parent, name, x, y, width, height, value, size, FontStyle::Bold, HomeTextColor, anchor);
    // Has to follow Label, which sets the common font; this call puts the home font in its place
    // if there is one.
    ConfigureHomeText(text);
    return text;
}

Text* PexorWidgetBuilders::HomeFitText(Transform* parent, std::string_view name, float x, float y, float width,
                                       float height, std::string_view value, int maxSize, int minSize,
                                       Anchor anchor) const {
    auto* text = HomeText(parent, name, x, y, width, height, value, maxSize, anchor);
    SetBestFit(text, minSize, maxSize);
    return text;
}

void PexorWidgetBuilders::ConfigureHomeText(Text* text) const {
    if (!text) return;
    text->font = homeTextFont ? homeTextFont : font;
    text->color = HomeTextColor;
    text->fontStyle = FontStyle::Bold;
    text->raycastTarget = false;
}

void PexorWidgetBuilders::RoundedLabel(Transform* parent, std::string_view name, float x, float y, float width,
                                       float height, std::string_view value, int size, const Color& textColor,
                                       const Color& fill, const Color& border, int radius) const {
    auto* inner = Card(parent, name, x, y, width, height, fill, border, radius);
    Label(inner, "Text", 0, 0, width - 2, height - 2, value, size, FontStyle::Bold, textColor, Anchor::MiddleCenter);
}

void PexorWidgetBuilders::Pill(Transform* parent, std::string_view name, float x, float y, float width,
                               float height, std::string_view value, const Color& textColor, const Color& fill,
                               const Color& border) const {
    // Half the height as radius makes the ends half circles: 30 gives 15, and 25 gives 12.5,
    // rounded to 12.
    RoundedLabel(parent, name, x, y, width, height, value, 13, textColor, fill, border, RoundHalfToEven(height / 2));
}

// --- icons ------------------------------------------------------------------

PexorLineIcon* PexorWidgetBuilders::Icon(Transform* parent, std::string_view name, float x, float y, float width,
                                         float height, std::string_view iconId, const Color& color) {
    auto* rect = Rect(parent, name, x, y, width, height);
    auto* icon = rect->gameObject()->AddComponent<PexorLineIcon>();
    icon->Configure(iconId, color);
    return icon;
}

RectTransform* PexorWidgetBuilders::IconCircle(Transform* parent, std::string_view name, float x, float y,
                                               float width, float height, std::string_view iconId,
                                               const Color& iconColor, const Color& fill, const Color& border,
                                               int radius) {
    auto* inner = Card(parent, name, x, y, width, height, fill, border, radius);
    const float s = 0.58f * std::min(width, height);
    // Positions count within the fill, hence the - 2. In a 44 x 44 circle the icon is 25.52 wide
    // and starts at (42 - 25.52) / 2 = 8.24.
    Icon(inner, "Icon", (width - 2 - s) / 2, (height - 2 - s) / 2, s, s, iconId, iconColor);
    return inner;
}

void PexorWidgetBuilders::GeoChip(Transform* parent, float x, float y) const {
    auto* inner = Card(parent, "Geo", x, y, 63, 30, PexorUiTheme::PrimarySoft, PexorUiTheme::Primary, 15);
    Icon(inner, "Icon", 10, 7, 16, 16, "target", PexorUiTheme::Primary);
    Label(inner, "Text", 29, 3, 30, 23, "geo", 14, FontStyle::Bold, PexorUiTheme::Primary, Anchor::MiddleLeft);
}

void PexorWidgetBuilders::Stat(Transform* parent, float x, float y, std::string_view value,
                               std::string_view label) const {
    const std::string suffix(label);
    // x is the middle of the column, not its left edge: the boxes are 70 and 90 wide and start 35
    // and 45 to the left of it. The label is part of both object names, so stats with different
    // labels can be told apart.
    HomeText(parent, "StatValue_" + suffix, x - 35, y, 70, 32, value, 25, Anchor::MiddleCenter);
    Label(parent, "StatLabel_" + suffix, x - 45, y + 36, 90, 22, label, 14, FontStyle::Normal, PexorUiTheme::Faint,
          Anchor::MiddleCenter);
}

// --- buttons ----------------------------------------------------------------

Color PexorWidgetBuilders::GetButtonFill(PexorButtonStyle style) {
    switch (style) {
        case PexorButtonStyle::Primary: return PexorUiTheme::Primary;
        case PexorButtonStyle::Secondary: return PexorUiTheme::Surface;
        case PexorButtonStyle::Danger: return PexorUiTheme::Danger;
        case PexorButtonStyle::Ghost: return PexorUiTheme::SurfaceWarm;
        case PexorButtonStyle::Dark: return PexorUiTheme::Ink;
    }
    // Reached only by a number outside the enum, which then looks like Primary.
    return PexorUiTheme::Primary;
}

Color PexorWidgetBuilders::GetButtonText(PexorButtonStyle style) {
    // White goes on the three strong fills and ink on the two light ones, so a changed fill in
    // GetButtonFill may need a change here.
    switch (style) {
        case PexorButtonStyle::Primary:
        case PexorButtonStyle::Danger:
        case PexorButtonStyle::Dark: return PexorUiTheme::White;
        case PexorButtonStyle::Secondary:
        case PexorButtonStyle::Ghost: return PexorUiTheme::Ink;
    }
    return PexorUiTheme::White;
}

Button* PexorWidgetBuilders::UiButton(Transform* parent, std::string_view name, float x, float y, float width,
                                      float height, std::string_view label, PexorButtonStyle style,
                                      Action onClick) const {
    auto* inner = Card(parent, name, x, y, width, height, GetButtonFill(style), GetButtonBorder(style), kButtonRadius);
    auto* button = AddCardButton(inner, std::move(onClick));
    const int size = ButtonLabelSize(height);
    // The box runs from 8 to width - 10 in a fill that is width - 2 wide, so both margins are 8.
    // Best fit lets a long label shrink from 14 or 18 down to 11.
    auto* text = Label(inner, "Text", 8, 0, width - 18, height - 2, label, size, FontStyle::Bold,
                       GetButtonText(style), Anchor::MiddleCenter);
    SetBestFit(text, kBestFitMinSize, size);
    return button;
}

Button* PexorWidgetBuilders::UiIconButton(Transform* parent, std::string_view name, float x, float y, float width,
                                          float height, std::string_view iconId, std::string_view label,
                                          PexorButtonStyle style, Action onClick) const {
    auto* inner = Card(parent, name, x, y, width, height, GetButtonFill(style), GetButtonBorder(style), kButtonRadius);
    auto* button = AddCardButton(inner, std::move(onClick));
    const Color textColor = GetButtonText(style);
    const float s = height < 44 ? 18.0f : 22.0f;
    // The icon starts 86 units left of the middle, but not nearer than 18 to the edge: width 300
    // gives 64, while width 200 would give 14 and gives 18.
    const float iconX = std::max(18.0f, width / 2 - 86);
    Icon(inner, "Icon", iconX, (height - 2 - s) / 2, s, s, iconId, textColor);
    const int size = ButtonLabelSize(height);
    // The label begins 10 after the icon and stops 10 before the fill's right edge. At width 300
    // and height 48 it starts at 96 and is 192 wide, in a fill of 298.
    auto* text = Label(inner, "Text", iconX + s + 10, 0, width - iconX - s - 22, height - 2, label, size,
                       FontStyle::Bold, textColor, Anchor::MiddleLeft);
    SetBestFit(text, kBestFitMinSize, size);
    return button;
}

void PexorWidgetBuilders::SquareButton(Transform* parent, std::string_view name, float x, float y,
                                       std::string_view value, Action onClick) {
    auto* inner = Card(parent, name, x, y, 36, 36, PexorUiTheme::Surface, PexorUiTheme::Border, 9);
    AddCardButton(inner, std::move(onClick));
    // The two arrow characters become chevron ids; other values go through as icon ids, and an
    // unknown one shows the two circles DrawIcon falls back on.
    std::string_view iconId = value == "‹" ? "chev-left" : value == "›" ? "chev-right" : value;
    Icon(inner, "Icon", 6, 6, 22, 22, iconId, PexorUiTheme::Ink);
}

void PexorWidgetBuilders::MakeClickable(Transform* targetTransform, Action onClick) {
    if (!targetTransform || !onClick) return;
    Engine::GameObject* go = targetTransform->gameObject();
    Graphic* graphic = go->GetComponent<Graphic>();
    // A tap needs a graphic to land on: an object without one gets an invisible Image, while an
    // existing graphic keeps its look and is switched to take input.
    if (!graphic) {
        auto* image = go->AddComponent<Image>();
        image->color = Color::Clear();
        graphic = image;
    }
    AddButton(targetTransform, graphic, std::move(onClick));
}

void PexorWidgetBuilders::MakeTapArea(Transform* targetTransform, Action onClick) {
    Engine::GameObject* go = targetTransform->gameObject();
    // Adds an Image and a Button without looking for existing ones, unlike MakeClickable, so call
    // it once for an object; the target must not be null. With no transition, a press shows no
    // tint.
    auto* tapArea = go->AddComponent<Image>();
    tapArea->color = Color::Clear();
    auto* button = go->AddComponent<Button>();
    button->transition = Button::Transition::None;
    button->targetGraphic = tapArea;
    button->onClick.Subscribe(std::move(onClick));
}

// --- progress and screen roots ----------------------------------------------

void PexorWidgetBuilders::Progress(Transform* parent, std::string_view name, float x, float y, float width,
                                   float height, float progress, const Color& fill, const Color& track) {
    // The full height is asked for as radius, and PexorRoundedRect limits it to half the shorter
    // side, which gives round ends: height 8 asks for 8 and gets 4.
    const int radius = RoundHalfToEven(height);
    auto* bar = RectImage(parent, name, x, y, width, height, track, radius);
    const float p = std::clamp(progress, 0.0f, 1.0f);  // NaN stays NaN and shows no fill
    // The fill is not drawn narrower than it is high, so a small value still shows as a full dot:
    // at 200 x 8, progress 0.02 would be 4 wide and is drawn 8 wide. At 0.001 or less there is no
    // fill.
    if (p > 0.001f) RectImage(bar, "Fill", 0, 0, std::max(height, p * width), height, fill, radius);
}

void PexorWidgetBuilders::Progress(Transform* parent, std::string_view name, float x, float y, float width,
                                   float height, float progress, const Color& fill) {
    Progress(parent, name, x, y, width, height, progress, fill, PexorUiTheme::Border);
}

void PexorWidgetBuilders::PrepareScreen(RectTransform* screen, const Color& background) {
    if (!screen) return;
    ClearChildren(screen);
    // PrepareTransparentScreen may have switched this same Image off, so it is switched on as well
    // as coloured. A screen without an Image gets no background.
    if (auto* image = screen->gameObject()->GetComponent<Image>()) {
        image->SetEnabled(true);
        image->color = background;
    }
}

void PexorWidgetBuilders::PrepareTransparentScreen(RectTransform* screen) {
    if (!screen) return;
    ClearChildren(screen);
    if (auto* image = screen->gameObject()->GetComponent<Image>()) {
        image->SetEnabled(false);
        image->color = Color::Clear();
    }
}

RectTransform* PexorWidgetBuilders::PrepareScrollScreen(RectTransform* screen, const Color& background,
                                                        float contentHeight) {
    if (!screen) return nullptr;
    PrepareScreen(screen, background);
    auto* scroll = Rect(screen, "Scroll", 0, 0, kPageWidth, kScrollHeight);
    scroll->anchorMin = {0, 0};
    scroll->anchorMax = {1, 1};
    // Leaves the lowest 72 units to the bottom navigation at whatever height the screen has;
    // together with the anchors this replaces the size given to Rect.
    scroll->SetOffsetMin({0, kBottomNavHeight});
    scroll->SetOffsetMax({0, 0});
    Engine::GameObject* scrollObject = scroll->gameObject();
    scrollObject->AddComponent<Image>()->color = Color::Clear();  // keeps pointer input: drags anywhere scroll
    scrollObject->AddComponent<Engine::UI::RectMask2D>();
    auto* view = scrollObject->AddComponent<Engine::UI::ScrollRect>();

    // The height is taken from the caller, not measured: parts placed below contentHeight cannot
    // be scrolled fully into view.
    auto* content = Rect(scroll, "Content", 0, 0, kPageWidth, contentHeight);
    view->viewport = scroll;
    view->content = content;
    view->horizontal = false;
    view->vertical = true;
    view->movementType = Engine::UI::ScrollRect::MovementType::Clamped;
    view->scrollSensitivity = kScrollSensitivity;
    return content;
}

void PexorWidgetBuilders::ClearChildren(Transform* parent) {
    if (!parent) return;
    Engine::GameObject* go = parent->gameObject();
    // Going from the last child down keeps the remaining indices right whether or not Destroy
    // takes the child out at once.
    for (std::size_t i = go->childCount(); i-- > 0;) {
        Engine::GameObject* child = go->GetChild(i);
        // Hidden first, so the old children are out of sight before new ones are added, even if
        // their destruction comes later.
        child->SetActive(false);
        Engine::Destroy(child);
    }
}

// --- texts of the text table ------------------------------------------------

std::string PexorWidgetBuilders::T(std::string_view key) { return Pexor::Data::PexorText::T(key); }

std::string PexorWidgetBuilders::Tf(std::string_view key, std::vector<Engine::Invariant::FormatArg> args) {
    // The arguments are taken by value and moved on, which spares a second copy of the list.
    return Pexor::Data::PexorText::F(key, std::move(args));
}

}  // namespace Pexor::Features::UI
