/*
 * Builds widgets on a real canvas and checks the object trees that come out: positions, corner
 * radii, colours, fonts, and which taps and drags get through. SetUp makes the canvas, event
 * system and a root covering it, so coordinates given to a builder under root are also canvas
 * coordinates from the top-left corner. Tests then look objects up by path, or send input through
 * Tap and compare the names that Count callbacks have added to clicks. Bordered widgets share one
 * shape, a card in the border colour with a child "Fill" inset by one unit, which explains most of
 * the expected numbers.
 */
#include "src/ui/kit/pexor_widget_builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/io/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "src/ui/kit/pexor_line_icon.h"
#include "src/ui/kit/pexor_rounded_rect.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Features::UI {
namespace {

using Engine::GameObject;
using Engine::Runtime;
using Engine::UI::Button;
using Engine::UI::Color;
using Engine::UI::FontStyle;
using Engine::UI::Graphic;
using Engine::UI::Image;
using Engine::UI::RectTransform;
using Engine::UI::Text;
using Engine::UI::TextAnchor;
using Style = PexorButtonStyle;

// A 390 x 844 canvas (three pixels a unit on the default screen) with a tap
// raycaster and an event system, and a screen root stretched over it.
class WidgetBuildersTest : public ::testing::Test {
protected:
    // The root is created with no size and then stretched over the canvas, which gives its
    // children the canvas's own top-left origin. Its Image is the one that the screen preparation
    // test expects to be reused.
    void SetUp() override {
        auto* canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Engine::UI::Canvas>();
        auto* scaler = canvasObject->AddComponent<Engine::UI::CanvasScaler>();
        scaler->uiScaleMode = Engine::UI::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {390, 844};
        scaler->matchWidthOrHeight = 0.5f;
        canvasObject->AddComponent<Engine::UI::GraphicRaycaster>();
        events = GameObject::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();
        root = PexorWidgetBuilders::Rect(canvasObject->transform(), "Root", 0, 0, 0, 0);
        PexorWidgetBuilders::Stretch(root);
        root->gameObject()->AddComponent<Image>()->color = PexorUiTheme::Background;
    }

    // Paths are relative to the root. A test that builds the same name in a loop destroys the old
    // object immediately, so that the next lookup can't return it.
    static GameObject* Find(const std::string& path) { return Runtime::Find("Canvas/Root/" + path); }
    template <typename T>
    static T* Get(const std::string& path) {
        // A missing object gives null instead of a crash, so the caller can assert on the result.
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // A tap at a point in canvas units from the canvas's top-left corner.
    void Tap(float x, float yFromTop) {
        // Input is in pixels measured from the bottom, so y is flipped before scaling. At three
        // pixels a unit, Tap(120, 124) goes to (360, (844 - 124) * 3) = (360, 2160).
        const float s = canvas->scaleFactor();
        events->Tap({x * s, (844 - yFromTop) * s});
    }
    std::function<void()> Count(const std::string& name) {
        // The name is captured by value, because the callback runs long after Count has returned.
        // It also holds this, so it must not be called once the fixture is gone.
        return [this, name] { clicks.push_back(name); };
    }

    Engine::UI::Canvas* canvas = nullptr;
    Engine::UI::EventSystem* events = nullptr;
    RectTransform* root = nullptr;
    // Holds the fonts, so the builders that make text are called on it, while the static ones are
    // called on the class. Each test gets a new fixture and so starts with its own kit.
    PexorWidgetBuilders kit;
    std::vector<std::string> clicks;
};

struct Placed {
    const char* path;
    float x, y, width, height;  // from the canvas's top-left corner
};

TEST_F(WidgetBuildersTest, BuildersPlaceTheirObjectsAndFixedChildren) {
    PexorWidgetBuilders::Rect(root, "Box", 10, 20, 100, 50);
    PexorWidgetBuilders::RectBottom(root, "Low", 5, 72, 300, 100);
    // Card returns the fill, not the outer card. The divider added to it at 50 therefore lies at
    // 31 + 50 = 81 on the canvas and is 348 wide, not 350.
    auto* fill = PexorWidgetBuilders::Card(root, "Card", 20, 30, 350, 100, PexorUiTheme::Surface,
                                           PexorUiTheme::Border, 16);
    PexorWidgetBuilders::Divider(fill, 50);
    PexorWidgetBuilders::BottomPanel(root, "Panel", 120, PexorUiTheme::Surface);
    PexorWidgetBuilders::IconCircle(root, "Circle", 10, 150, 52, 52, "map", PexorUiTheme::Ink,
                                    PexorUiTheme::SurfaceWarm, PexorUiTheme::Border, 26);
    kit.GeoChip(root, 20, 220);
    // The x given to Stat is the centre of both texts: 65 + 70 / 2 = 100 for the value and 55 + 90
    // / 2 = 100 for the label. The label text becomes part of both object names.
    kit.Stat(root, 100, 260, "5", "visited");
    kit.UiIconButton(root, "Wide", 20, 320, 350, 56, "ar", "Go", Style::Primary, {});
    kit.UiIconButton(root, "Narrow", 20, 390, 92, 42, "map", "Map", Style::Ghost, {});
    kit.UiButton(root, "Text", 20, 440, 200, 40, "Ok", Style::Secondary, {});
    PexorWidgetBuilders::SquareButton(root, "Back", 10, 490, "‹", {});
    kit.Pill(root, "Pill", 100, 490, 80, 25, "new", PexorUiTheme::Ink, PexorUiTheme::SurfaceWarm,
             PexorUiTheme::Border);
    PexorWidgetBuilders::Progress(root, "Dot", 20, 540, 185, 6, 0.01f, PexorUiTheme::Primary);
    PexorWidgetBuilders::Progress(root, "Full", 20, 550, 185, 6, 1.5f, PexorUiTheme::Primary);
    PexorWidgetBuilders::Progress(root, "Half", 20, 560, 200, 8, 0.5f, PexorUiTheme::Primary);

    // Children are placed inside the fill, hence the added 1 in many rows. The circle's icon side
    // is 0.58 * 52 = 30.16, centred in the 50-unit fill by (50 - 30.16) / 2 = 9.92. The wide
    // button's icon starts at 350 / 2 - 86 = 89 and its text 10 units after the icon, at 89 + 22 +
    // 10 = 121, leaving 348 - 121 - 10 = 217. The narrow button would start at -40, so it uses 18
    // instead, and its text gets 90 - 46 - 10 = 34.
    const Placed cases[] = {
        {"Box", 10, 20, 100, 50},
        {"Low", 5, 844 - 72 - 100, 300, 100},
        {"Card", 20, 30, 350, 100},
        {"Card/Fill", 21, 31, 348, 98},
        {"Card/Fill/Divider", 21, 81, 348, 1},
        {"Panel", 0, 844 - 72 - 120, 390, 120},
        {"Panel/TopBorder", 0, 844 - 72 - 120, 390, 1},
        {"Circle/Fill/Icon", 11 + 9.92f, 151 + 9.92f, 30.16f, 30.16f},
        {"Geo", 20, 220, 63, 30},
        {"Geo/Fill/Icon", 31, 228, 16, 16},
        {"Geo/Fill/Text", 50, 224, 30, 23},
        {"StatValue_visited", 65, 260, 70, 32},
        {"StatLabel_visited", 55, 296, 90, 22},
        {"Wide/Fill/Icon", 21 + 89, 321 + 16, 22, 22},  // icon at x 89, text from x 121
        {"Wide/Fill/Text", 21 + 121, 321, 217, 54},
        {"Narrow/Fill/Icon", 21 + 18, 391 + 11, 18, 18},  // width / 2 - 86 would be -40
        {"Narrow/Fill/Text", 21 + 46, 391, 34, 40},
        {"Text/Fill/Text", 21 + 8, 441, 182, 38},
        {"Back", 10, 490, 36, 36},
        {"Back/Fill/Icon", 17, 497, 22, 22},
        {"Pill/Fill/Text", 101, 491, 78, 23},
        {"Dot/Fill", 20, 540, 6, 6},  // a small progress shows a dot as wide as the bar is high
        {"Full/Fill", 20, 550, 185, 6},
        {"Half/Fill", 20, 560, 100, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* go = Find(c.path);
        ASSERT_NE(go, nullptr);
        // The transform is reached through its base type, so it is cast to get at the rectangle.
        // RectFromTopLeft gives canvas units with y growing downwards, the same frame as the
        // table.
        const auto r = dynamic_cast<RectTransform*>(go->transform())->RectFromTopLeft();
        EXPECT_NEAR(r.x, c.x, 1e-3);
        EXPECT_NEAR(r.y, c.y, 1e-3);
        EXPECT_NEAR(r.width, c.width, 1e-3);
        EXPECT_NEAR(r.height, c.height, 1e-3);
    }
}

TEST_F(WidgetBuildersTest, ProgressShowsOnlyTheTrackForNoProgress) {
    // Progress of 0.0005 counts as none, while the placement test shows that 0.01 already draws a
    // dot. NaN is listed because every ordered comparison with it is false, so a simple range
    // check can let it through.
    const float none[] = {0, 0.0005f, -0.5f, std::numeric_limits<float>::quiet_NaN()};
    for (float p : none) {
        SCOPED_TRACE(p);
        PexorWidgetBuilders::Progress(root, "Bar", 20, 20, 185, 6, p, PexorUiTheme::Primary);
        GameObject* bar = Find("Bar");
        ASSERT_NE(bar, nullptr);
        // No fill object exists at all, rather than one of zero width. What remains is the bar
        // itself in the track colour.
        EXPECT_EQ(bar->childCount(), 0u);
        EXPECT_EQ(bar->GetComponent<PexorRoundedRect>()->color, PexorUiTheme::Border);
        Engine::Object::DestroyImmediate(bar);
    }
}

struct RadiusCase {
    const char* path;
    bool rounded;  // a rounded rectangle rather than a plain image
    float radius;
};

TEST_F(WidgetBuildersTest, CornerRadiiOfCardsPillsAndBars) {
    // The fill's radius is one less than the card's, to follow the inset, but at least 2. A card
    // of radius 16 gets a fill of 15, while radius 0 makes the outer card a plain image and still
    // rounds the fill.
    PexorWidgetBuilders::Card(root, "Square", 0, 0, 100, 50, PexorUiTheme::Surface, PexorUiTheme::Border, 0);
    PexorWidgetBuilders::Card(root, "Thin", 0, 0, 100, 50, PexorUiTheme::Surface, PexorUiTheme::Border, 1);
    PexorWidgetBuilders::Card(root, "Round", 0, 0, 100, 50, PexorUiTheme::Surface, PexorUiTheme::Border, 16);
    kit.Pill(root, "Pill30", 0, 0, 80, 30, "a", PexorUiTheme::Ink, PexorUiTheme::Surface, PexorUiTheme::Border);
    kit.Pill(root, "Pill25", 0, 0, 80, 25, "a", PexorUiTheme::Ink, PexorUiTheme::Surface, PexorUiTheme::Border);
    // A bar's radius is its rounded height, not half of it, so it exceeds what the shape can show.
    // The radius field keeps the 6 that was set, and PexorRoundedRect limits it when building the
    // mesh.
    PexorWidgetBuilders::Progress(root, "Bar", 0, 0, 100, 6.5f, 0.5f, PexorUiTheme::Primary);
    kit.UiButton(root, "Button", 0, 0, 100, 40, "Ok", Style::Primary, {});
    PexorWidgetBuilders::SquareButton(root, "Back", 0, 0, "›", {});

    const RadiusCase cases[] = {
        {"Square", false, 0},      {"Square/Fill", true, 2},  // fills are never sharper than 2
        {"Thin", true, 1},         {"Thin/Fill", true, 2},
        {"Round", true, 16},       {"Round/Fill", true, 15},
        {"Pill30", true, 15},      {"Pill30/Fill", true, 14},
        {"Pill25", true, 12},      {"Pill25/Fill", true, 11},  // 12.5 rounds to even
        {"Bar", true, 6},          {"Bar/Fill", true, 6},      // 6.5 rounds to even
        {"Button", true, 12},      {"Button/Fill", true, 11},
        {"Back", true, 9},         {"Back/Fill", true, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        GameObject* go = Find(c.path);
        ASSERT_NE(go, nullptr);
        auto* rounded = go->GetComponent<PexorRoundedRect>();
        // Exactly one of the two graphics must be present, so the pair of checks also catches an
        // object that has both or neither.
        EXPECT_EQ(rounded != nullptr, c.rounded);
        EXPECT_EQ(go->GetComponent<Image>() != nullptr, !c.rounded);
        if (rounded) {
            EXPECT_EQ(rounded->radius, c.radius);
        }
    }
}

struct LookCase {
    Style style;
    Color fill, border, text;
};

TEST_F(WidgetBuildersTest, ButtonStylesGiveFillBorderAndTextColours) {
    // Primary, Danger and Dark use one colour for fill and border, which makes the border
    // disappear into the button. Secondary and Ghost differ in the fill alone.
    const LookCase cases[] = {
        {Style::Primary, PexorUiTheme::Primary, PexorUiTheme::Primary, PexorUiTheme::White},
        {Style::Secondary, PexorUiTheme::Surface, PexorUiTheme::Border, PexorUiTheme::Ink},
        {Style::Danger, PexorUiTheme::Danger, PexorUiTheme::Danger, PexorUiTheme::White},
        {Style::Ghost, PexorUiTheme::SurfaceWarm, PexorUiTheme::Border, PexorUiTheme::Ink},
        {Style::Dark, PexorUiTheme::Ink, PexorUiTheme::Ink, PexorUiTheme::White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        auto* text = kit.UiButton(root, "B", 0, 0, 200, 48, "Ok", c.style, {});
        auto* icon = kit.UiIconButton(root, "I", 0, 0, 200, 48, "map", "Map", c.style, {});
        for (Button* button : {text, icon}) {
            GameObject* card = button->gameObject();
            // The border has no object of its own: it is the outer card, seen around the inset
            // fill. Asking for the base type Graphic works whether the card is an Image or a
            // PexorRoundedRect.
            EXPECT_EQ(card->GetComponent<Graphic>()->color, c.border);
            EXPECT_EQ(card->FindChild("Fill")->GetComponent<Graphic>()->color, c.fill);
            EXPECT_EQ(card->FindChild("Fill")->FindChild("Text")->GetComponent<Text>()->color, c.text);
        }
        EXPECT_EQ(icon->gameObject()->FindChild("Fill")->FindChild("Icon")->GetComponent<PexorLineIcon>()->color,
                  c.text);
        Engine::Object::DestroyImmediate(text->gameObject());
        Engine::Object::DestroyImmediate(icon->gameObject());
    }
}

struct ButtonSizeCase {
    float width, height;
    bool withIcon;
    int labelSize;
    const char* iconId;  // expected icon id, or null without an icon
    float iconSide;
};

TEST_F(WidgetBuildersTest, ButtonLabelAndIconSizesFollowTheHeight) {
    // The two sizes change at different heights: the label grows from 14 to 18 between 40 and 42,
    // the icon from 18 to 22 between 42 and 44. A button 42 high therefore has the large label
    // with the small icon.
    const ButtonSizeCase cases[] = {
        {200, 40, false, 14, nullptr, 0},
        {200, 42, false, 18, nullptr, 0},
        {200, 42, true, 18, "map", 18},
        {200, 44, true, 18, "map", 22},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << (c.withIcon ? " with icon" : ""));
        Button* button = c.withIcon ? kit.UiIconButton(root, "B", 0, 0, c.width, c.height, "map", "Go",
                                                        Style::Primary, {})
                                    : kit.UiButton(root, "B", 0, 0, c.width, c.height, "Go", Style::Primary, {});
        GameObject* fill = button->gameObject()->FindChild("Fill");
        auto* text = fill->FindChild("Text")->GetComponent<Text>();
        EXPECT_EQ(text->text, "Go");
        EXPECT_EQ(text->fontSize, c.labelSize);
        EXPECT_TRUE(text->resizeTextForBestFit);
        EXPECT_EQ(text->resizeTextMinSize, 11);
        // The label size is the upper end of the best-fit range, so a long label shrinks towards
        // 11 but a short one does not grow past its nominal size.
        EXPECT_EQ(text->resizeTextMaxSize, c.labelSize);
        EXPECT_EQ(text->fontStyle, FontStyle::Bold);
        EXPECT_EQ(text->alignment, c.withIcon ? TextAnchor::MiddleLeft : TextAnchor::MiddleCenter);
        // The expected id is null in rows without an icon, so it must not be compared there.
        if (c.withIcon) {
            auto* icon = fill->FindChild("Icon")->GetComponent<PexorLineIcon>();
            EXPECT_EQ(icon->iconId, c.iconId);
            EXPECT_FLOAT_EQ(icon->rectTransform()->rect().width, c.iconSide);
        }
        Engine::Object::DestroyImmediate(button->gameObject());
    }
}

TEST_F(WidgetBuildersTest, SquareButtonMapsItsValueToAnIcon) {
    // The two angle marks are translated to chevrons, and the other values reach the icon
    // unchanged, including "?", which is passed on and not rejected.
    const std::pair<const char*, const char*> cases[] = {
        {"‹", "chev-left"}, {"›", "chev-right"}, {"close", "close"}, {"?", "?"}};
    for (const auto& [value, iconId] : cases) {
        SCOPED_TRACE(value);
        PexorWidgetBuilders::SquareButton(root, "Sq", 0, 0, value, {});
        auto* icon = Get<PexorLineIcon>("Sq/Fill/Icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->iconId, iconId);
        EXPECT_EQ(icon->color, PexorUiTheme::Ink);
        Engine::Object::DestroyImmediate(Find("Sq"));
    }
}

TEST_F(WidgetBuildersTest, LabelsGetTheTextDefaults) {
    Engine::Resources::SetRoot(std::string(PEXOR_SOURCE_DIR) + "/assets/Resources");
    kit.font = Engine::UI::Font::Load("Pexor/Fonts/Manrope");
    const Engine::UI::Font other = Engine::UI::Font::Load("Pexor/Fonts/Manrope/Manrope-Bold");
    // The resource root is shared by the whole process, so it is reset before the asserts. A
    // failed ASSERT leaves the test at once and would otherwise carry this root into later tests.
    Engine::Resources::SetRoot({});
    ASSERT_TRUE(kit.font);
    ASSERT_TRUE(other);
    // Without two distinct fonts, the checks on the home font and its fallback further down would
    // pass whichever font was used.
    ASSERT_NE(kit.font, other);

    auto* label = kit.Label(root, "L", 0, 0, 100, 20, "", 15, FontStyle::Normal, PexorUiTheme::Muted,
                            TextAnchor::UpperRight);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(label->font, kit.font);
    EXPECT_EQ(label->fontSize, 15);
    EXPECT_EQ(label->color, PexorUiTheme::Muted);
    EXPECT_EQ(label->alignment, TextAnchor::UpperRight);
    EXPECT_EQ(label->horizontalOverflow, Engine::UI::HorizontalWrapMode::Wrap);
    EXPECT_EQ(label->verticalOverflow, Engine::UI::VerticalWrapMode::Truncate);
    EXPECT_FLOAT_EQ(label->lineSpacing, 0.88f);
    EXPECT_TRUE(label->supportRichText);
    // Labels take no pointer input themselves, which is what lets a tap on a caption reach the
    // button or row behind it.
    EXPECT_FALSE(label->raycastTarget);
    EXPECT_FALSE(label->resizeTextForBestFit);

    // The starting size comes before the minimum: 22 is both the font size and the upper limit, 12
    // the lower.
    auto* fit = kit.FitLabel(root, "F", 0, 0, 100, 20, "x", 22, 12, FontStyle::Bold, PexorUiTheme::Ink,
                             TextAnchor::MiddleLeft);
    EXPECT_TRUE(fit->resizeTextForBestFit);
    EXPECT_EQ(fit->resizeTextMinSize, 12);
    EXPECT_EQ(fit->resizeTextMaxSize, 22);
    EXPECT_EQ(fit->fontSize, 22);

    // The home texts take their own font, falling back to the interface font.
    auto* home = kit.HomeFitText(root, "H", 0, 0, 100, 40, "Kazan", 30, 20, TextAnchor::MiddleCenter);
    EXPECT_EQ(home->font, kit.font);
    EXPECT_EQ(home->fontStyle, FontStyle::Bold);
    EXPECT_EQ(home->color, PexorWidgetBuilders::HomeTextColor);
    EXPECT_EQ(home->color.ToColor32(), PexorUiTheme::Ink.ToColor32());
    EXPECT_EQ(home->resizeTextMinSize, 20);
    EXPECT_EQ(home->resizeTextMaxSize, 30);
    // Read when a text is built, so the next HomeText uses it without any further call.
    kit.homeTextFont = other;
    EXPECT_EQ(kit.HomeText(root, "H2", 0, 0, 100, 40, "Kazan", 30, TextAnchor::MiddleCenter)->font, other);
    kit.ConfigureHomeText(nullptr);  // ignored
}

TEST_F(WidgetBuildersTest, TapsReachButtonsThroughTheirLabelsAndIcons) {
    kit.UiButton(root, "Text", 20, 100, 200, 48, "Ok", Style::Primary, Count("Text"));
    kit.UiIconButton(root, "Icon", 20, 200, 350, 56, "ar", "AR", Style::Dark, Count("Icon"));
    PexorWidgetBuilders::SquareButton(root, "Back", 20, 300, "‹", Count("Back"));
    // A plain rectangle with children becomes one tap area.
    auto* row = PexorWidgetBuilders::Rect(root, "Row", 20, 400, 350, 60);
    kit.Label(row, "Title", 10, 10, 200, 20, "Title", 16, FontStyle::Bold, PexorUiTheme::Ink, TextAnchor::UpperLeft);
    PexorWidgetBuilders::MakeClickable(row, Count("Row"));
    // Decoration over a button lets taps through.
    kit.UiButton(root, "Under", 20, 500, 200, 48, "Ok", Style::Primary, Count("Under"));
    // These three lie within the button at 20 to 220 across and 500 to 548 down, and are created
    // after it. One is rounded, one a line icon and one a plain image, so each kind of graphic is
    // shown to ignore taps.
    PexorWidgetBuilders::RectImage(root, "Badge", 30, 505, 40, 30, PexorUiTheme::Gold, 8);
    PexorWidgetBuilders::Icon(root, "Mark", 80, 505, 30, 30, "check", PexorUiTheme::White);
    PexorWidgetBuilders::RectImage(root, "Line", 120, 505, 40, 30, PexorUiTheme::Border, 0);

    // Each point is chosen to hit one layer. The border tap at x 20.5 falls between the card's
    // edge at 20 and the fill's at 21. The row's title spans 30 to 230 across and 410 to 430 down,
    // so (60, 420) is on it and (300, 450) is on bare row. The last tap is past the button's right
    // edge at 220.
    Tap(120, 124);    // on the label
    Tap(20.5f, 124);  // on the one-unit border
    Tap(120, 228);    // on the icon button's label
    Tap(36, 317);     // on the chevron
    Tap(60, 420);     // on the row's title
    Tap(300, 450);    // on the row's empty area
    Tap(50, 520);     // through the badge
    Tap(95, 520);     // through the icon
    Tap(140, 520);    // through the plain image
    Tap(230, 124);    // beside the button
    // Ten taps give nine entries, as the last one hits no button. Comparing the whole list also
    // catches an action that fires twice or in the wrong order.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Text", "Text", "Icon", "Back", "Row", "Row", "Under", "Under", "Under"}));

    // The row had no graphic, and without one there is nothing for a tap to hit. MakeClickable
    // adds a fully transparent Image, which receives taps without changing the look.
    auto* rowImage = row->gameObject()->GetComponent<Image>();
    ASSERT_NE(rowImage, nullptr);
    EXPECT_EQ(rowImage->color, Color::Clear());
    EXPECT_EQ(row->gameObject()->GetComponent<Button>()->targetGraphic.Get(), rowImage);
}

TEST_F(WidgetBuildersTest, MakeClickableIgnoresAMissingTargetOrAction) {
    auto* box = PexorWidgetBuilders::Rect(root, "Box", 0, 0, 100, 100);
    // Both halves are required. With no action, the box must stay untouched, without a stray
    // Button or an invisible graphic that would block taps to whatever lies below.
    PexorWidgetBuilders::MakeClickable(box, {});
    PexorWidgetBuilders::MakeClickable(nullptr, Count("none"));
    EXPECT_EQ(box->gameObject()->GetComponent<Button>(), nullptr);
    EXPECT_EQ(box->gameObject()->GetComponent<Graphic>(), nullptr);

    // An existing graphic is used as it is.
    auto* card = PexorWidgetBuilders::RectImage(root, "Card", 0, 200, 100, 100, PexorUiTheme::Surface, 12);
    PexorWidgetBuilders::MakeClickable(card, Count("Card"));
    auto* rounded = card->gameObject()->GetComponent<PexorRoundedRect>();
    // RectImage leaves pointer input off, as the decoration in the tap test shows, so
    // MakeClickable has to turn it on for the graphic it finds.
    EXPECT_TRUE(rounded->raycastTarget);
    EXPECT_EQ(card->gameObject()->GetComponent<Button>()->targetGraphic.Get(), rounded);
    Tap(50, 250);
    EXPECT_EQ(clicks, std::vector<std::string>{"Card"});
}

TEST_F(WidgetBuildersTest, BottomPanelStopsTapsToWhatLiesBeneath) {
    kit.UiButton(root, "Under", 20, 700, 200, 48, "Ok", Style::Primary, Count("Under"));
    PexorWidgetBuilders::BottomPanel(root, "Panel", 120, PexorUiTheme::Surface);  // 652 to 772
    // The point lies inside both the button, 700 to 748 down, and the panel. Unlike a RectImage,
    // the panel takes the tap itself, so the button under it stays silent.
    Tap(120, 724);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(WidgetBuildersTest, PreparingAScreenEmptiesItAtOnce) {
    PexorWidgetBuilders::Rect(root, "Old1", 0, 0, 10, 10);
    PexorWidgetBuilders::Rect(root, "Old2", 0, 0, 10, 10);
    auto* image = root->gameObject()->GetComponent<Image>();

    PexorWidgetBuilders::PrepareTransparentScreen(root);
    EXPECT_FALSE(image->enabled());
    EXPECT_EQ(image->color, Color::Clear());
    // Destruction is deferred, so the old children are still listed until the next frame. They are
    // deactivated as well, which hides them and stops their input in the meantime.
    for (const auto& child : root->gameObject()->children()) {
        EXPECT_FALSE(child->activeSelf());
        EXPECT_TRUE(child->IsDestroying());
    }

    // Turns the same Image on again after the transparent variant disabled it. The pointer taken
    // earlier stays valid because the component is reused, not replaced.
    PexorWidgetBuilders::PrepareScreen(root, PexorUiTheme::SurfaceWarm);
    EXPECT_TRUE(image->enabled());
    EXPECT_EQ(image->color, PexorUiTheme::SurfaceWarm);
    // Added while the two old children still await removal. The step must delete those two alone,
    // so new content can be built right after preparing the screen, in the same frame.
    PexorWidgetBuilders::Rect(root, "New", 0, 0, 10, 10);
    Runtime::Step(1.0 / 30);
    ASSERT_EQ(root->gameObject()->childCount(), 1u);
    EXPECT_EQ(root->gameObject()->GetChild(0)->name, "New");
}

TEST_F(WidgetBuildersTest, ScrollScreenScrollsContentAboveTheBottomBar) {
    auto* content = PexorWidgetBuilders::PrepareScrollScreen(root, PexorUiTheme::Background, 1500);
    ASSERT_NE(content, nullptr);
    auto* scrollObject = Find("Scroll");
    ASSERT_NE(scrollObject, nullptr);
    EXPECT_EQ(content->gameObject()->parent(), scrollObject);
    auto* scroll = scrollObject->GetComponent<Engine::UI::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_NE(scrollObject->GetComponent<Engine::UI::RectMask2D>(), nullptr);
    // The image is invisible but gives the raycaster something to hit, so a drag can begin on an
    // empty part of the page.
    EXPECT_EQ(scrollObject->GetComponent<Image>()->color, Color::Clear());
    EXPECT_EQ(scroll->content.Get(), content);
    EXPECT_EQ(scroll->viewport.Get(), scrollObject->transform());
    EXPECT_FALSE(scroll->horizontal);
    EXPECT_TRUE(scroll->vertical);
    EXPECT_EQ(scroll->movementType, Engine::UI::ScrollRect::MovementType::Clamped);
    EXPECT_EQ(scroll->scrollSensitivity, 28);

    const auto view = dynamic_cast<RectTransform*>(scrollObject->transform())->RectFromTopLeft();
    // The view ends 72 units above the canvas's bottom, 844 - 72 = 772, the same line on which
    // BottomPanel stands. The content keeps its full 1500 and can scroll by 1500 - 772 = 728.
    EXPECT_EQ(view, Engine::UI::Rect(0, 0, 390, 772));
    EXPECT_EQ(content->RectFromTopLeft(), Engine::UI::Rect(0, 0, 390, 1500));

    // A drag anywhere on the page, even over a label, scrolls it.
    kit.Label(content, "Title", 20, 100, 300, 40, "Title", 20, FontStyle::Bold, PexorUiTheme::Ink,
              TextAnchor::UpperLeft);
    const float s = canvas->scaleFactor();
    // The pointer moves up by 300 units, well within the 728 available, so clamping at the end of
    // the page does not cut it short. The check asks for more than 200 units of travel, not for an
    // exact position.
    events->Drag({100 * s, (844 - 600) * s}, {100 * s, (844 - 300) * s});
    EXPECT_LT(content->RectFromTopLeft().y, -200);
}

}  // namespace
}  // namespace Pexor::Features::UI
