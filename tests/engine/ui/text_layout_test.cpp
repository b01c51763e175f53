#include "engine/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/io/resources.h"
#include "engine/ui/text.h"
#include "ui_test_scene.h"

using namespace UiTest;

// For sanitizer builds: fontconfig keeps its font data behind offset-encoded
// pointers and pango keeps process-wide font caches, which the leak checker
// cannot follow. They belong to the libraries and live until exit.

namespace {

constexpr const char* kLong =
    "Kazan Kremlin walls and towers stand above the river where the old town began long ago";

struct TextLayoutTest : ::testing::Test {
    Font manrope;

    void SetUp() override {
        Resources::SetRoot(std::string(PEXOR_SOURCE_DIR) + "/assets/Resources");
        manrope = Font::Load("Pexor/Fonts/Manrope");
        ASSERT_TRUE(manrope) << "the font resource is copied in by configuring the build (cmake/Fonts.cmake)";
    }
    void TearDown() override { Resources::SetRoot(""); }

    TextGenerationSettings Settings(int size, float w, float h) const {
        TextGenerationSettings s;
        s.font = manrope;
        s.fontSize = size;
        s.extents = {w, h};
        return s;
    }
};

TEST_F(TextLayoutTest, FontsComeOnlyFromTheEnginesOwnFiles) {
    EXPECT_EQ(manrope.family(), "Manrope");
    EXPECT_EQ(manrope.resourcePath(), "Pexor/Fonts/Manrope");
    Font builtin = Font::BuiltinDefault();
    ASSERT_TRUE(builtin);
    EXPECT_EQ(builtin.family(), "Liberation Sans");
    EXPECT_FALSE(Font::Load("Pexor/Fonts/Missing"));
    EXPECT_FALSE(Font::Load("../Resources/Pexor/Fonts/Manrope"));
    EXPECT_FALSE(Font::Load("/Pexor/Fonts/Manrope"));
    EXPECT_FALSE(Font::Load(""));
}

TEST_F(TextLayoutTest, TatarLettersAreDrawnWithRealGlyphs) {
    const std::string tatar = "әҗңөүһ ӘҖҢӨҮҺ";
    for (FontStyle style : {FontStyle::Normal, FontStyle::Bold}) {
        for (const Font& font : {manrope, Font::BuiltinDefault(), Font()}) {
            SCOPED_TRACE(font.family() + (style == FontStyle::Bold ? " bold" : ""));
            auto s = Settings(20, 300, 100);
            s.font = font;
            s.fontStyle = style;
            auto layout = TextLayout::Create(tatar, s);
            EXPECT_EQ(layout->unknownGlyphCount(), 0);
            EXPECT_GT(layout->width(), 100);
        }
    }
    // The check itself sees a letter that no font of the engine has, even where
    // the machine has a font for it (Devanagari): installed fonts are never used.
    EXPECT_EQ(TextLayout::Create("क漢", Settings(20, 300, 100))->unknownGlyphCount(), 2);

    // Letters from the fallback font do not move the lines.
    auto latin = TextLayout::Create("abc", Settings(20, 300, 100));
    auto mixed = TextLayout::Create("әҗң", Settings(20, 300, 100));
    EXPECT_FLOAT_EQ(mixed->height(), latin->height());
    EXPECT_FLOAT_EQ(mixed->lines()[0].baseline, latin->lines()[0].baseline);
}

TEST_F(TextLayoutTest, MeasuresScaleExactlyWithTheSize) {
    // No hinting and unrounded positions: the same layout at any size.
    float w10 = TextLayout::PreferredWidth("Kremlin 1552", Settings(10, 0, 0));
    float w40 = TextLayout::PreferredWidth("Kremlin 1552", Settings(40, 0, 0));
    EXPECT_GT(w10, 0);
    EXPECT_NEAR(w40 / w10, 4.0f, 1e-3f);
    auto again = TextLayout::Create(kLong, Settings(17, 318, 500));
    EXPECT_EQ(TextLayout::Create(kLong, Settings(17, 318, 500))->width(), again->width());
}

TEST_F(TextLayoutTest, WrapsAtTheWidthAndSpacesLinesByLineSpacing) {
    auto s = Settings(20, 200, 1000);
    auto layout = TextLayout::Create(kLong, s);
    ASSERT_GT(layout->lines().size(), 2u);
    for (const auto& line : layout->lines()) EXPECT_LE(line.width, 200.01f);
    EXPECT_FLOAT_EQ(TextLayout::PreferredHeight(kLong, s, 200), layout->fullHeight());

    const auto& lines = layout->lines();
    float pitch = lines[1].baseline - lines[0].baseline;
    EXPECT_NEAR(pitch, lines[0].height, 1e-3f);
    s.lineSpacing = 0.88f;
    auto tight = TextLayout::Create(kLong, s);
    EXPECT_NEAR(tight->lines()[1].baseline - tight->lines()[0].baseline, 0.88f * pitch, 1e-3f);
    EXPECT_LT(tight->fullHeight(), layout->fullHeight());

    // Unwrapped, line breaks alone make lines.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(TextLayout::Create("one\ntwo\nthree", s)->lines().size(), 3u);
    EXPECT_EQ(TextLayout::Create(kLong, s)->lines().size(), 1u);
    EXPECT_FLOAT_EQ(TextLayout::Create(kLong, s)->width(), TextLayout::PreferredWidth(kLong, s));
    EXPECT_TRUE(TextLayout::Create("", s)->lines().empty());
}

TEST_F(TextLayoutTest, TruncationKeepsOnlyWholeLinesInsideTheHeight) {
    auto s = Settings(20, 200, 1000);
    auto all = TextLayout::Create(kLong, s);
    ASSERT_GE(all->totalLineCount(), 4);
    float twoLines = all->lines()[1].top + all->lines()[1].height;
    s.extents.y = twoLines + 1;
    auto cut = TextLayout::Create(kLong, s);
    EXPECT_EQ(cut->lines().size(), 2u);
    EXPECT_EQ(cut->totalLineCount(), all->totalLineCount());
    EXPECT_LE(cut->height(), s.extents.y);
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(TextLayout::Create(kLong, s)->lines().size(), all->lines().size());
    s.verticalOverflow = VerticalWrapMode::Truncate;
    s.extents.y = 5;  // not even one line
    EXPECT_TRUE(TextLayout::Create(kLong, s)->lines().empty());
    // A box a little shorter than the line height still shows its first line.
    s.extents.y = all->lines()[0].height - 2;
    EXPECT_EQ(TextLayout::Create(kLong, s)->lines().size(), 1u);
}

TEST_F(TextLayoutTest, CountsTheWholeLinesARectangleHolds) {
    // The count agrees with the lines a long text keeps when truncated.
    auto s = Settings(20, 120, 0);
    s.lineSpacing = 0.88f;
    const float line = TextLayout::Create("Kazan", Settings(20, 200, 100))->lines()[0].height;
    for (float h = line - 1; h < 5 * line; h += line / 7) {
        SCOPED_TRACE(h);
        s.extents.y = h;
        const auto cut = TextLayout::Create(kLong, s);
        ASSERT_GT(cut->totalLineCount(), 5);
        if (h >= line) {
            EXPECT_EQ(TextLayout::LinesThatFit(s), static_cast<int>(cut->lines().size()));
        } else {
            EXPECT_EQ(TextLayout::LinesThatFit(s), 0);
        }
    }
}

TEST_F(TextLayoutTest, ACutTextEndsAfterItsLastWholeWordWithAnEllipsis) {
    const std::string ellipsis = "\u2026";
    const auto all = TextLayout::Create(kLong, Settings(20, 200, 1000));
    auto s = Settings(20, 200, all->lines()[1].top + all->lines()[1].height + 1);  // two lines
    s.ellipsis = true;
    const auto shortened = TextLayout::Create(kLong, s);
    EXPECT_TRUE(shortened->ellipsized());
    ASSERT_EQ(shortened->lines().size(), 2u);
    EXPECT_EQ(shortened->totalLineCount(), 2);  // nothing else is left out
    EXPECT_LE(shortened->height(), s.extents.y);
    const std::string& shown = shortened->displayText();
    ASSERT_GT(shown.size(), ellipsis.size());
    ASSERT_EQ(shown.substr(shown.size() - ellipsis.size()), ellipsis);
    const std::string kept = shown.substr(0, shown.size() - ellipsis.size());
    EXPECT_EQ(std::string(kLong).substr(0, kept.size()), kept);
    EXPECT_EQ(kLong[kept.size()], ' ') << "ends inside a word: " << shown;
    // The words of the second line that still fit stay.
    EXPECT_GT(kept.size(), static_cast<std::size_t>(all->lines()[1].startByte));

    // Without the setting, or when everything fits, the text is as given.
    s.ellipsis = false;
    EXPECT_EQ(TextLayout::Create(kLong, s)->displayText(), kLong);
    s.ellipsis = true;
    EXPECT_FALSE(TextLayout::Create("Kazan Kremlin", s)->ellipsized());
    EXPECT_EQ(TextLayout::Create("Kazan Kremlin", s)->displayText(), "Kazan Kremlin");

    // Nothing that joins it to the words left out dangles before the ellipsis.
    const std::string stops = "Спасская башня → Александровский пассаж → Петропавловский собор → Казанский кот";
    for (float width : {150.0f, 200.0f, 260.0f, 300.0f, 340.0f}) {
        auto one = Settings(14, width, 20);
        one.ellipsis = true;
        const std::string text = TextLayout::Create(stops, one)->displayText();
        SCOPED_TRACE(text);
        ASSERT_GT(text.size(), ellipsis.size());
        EXPECT_EQ(text.find(" " + ellipsis), std::string::npos);
        EXPECT_EQ(text.find("→" + ellipsis), std::string::npos);
        const std::string kept = text.substr(0, text.size() - ellipsis.size());
        EXPECT_EQ(stops.substr(0, kept.size()), kept);
    }

    // A first word wider than the box is cut inside itself, still on one line.
    auto narrow = Settings(18, 100, 26);
    narrow.ellipsis = true;
    const auto word = TextLayout::Create("Достопримечательности Казани", narrow);
    EXPECT_TRUE(word->ellipsized());
    EXPECT_EQ(word->lines().size(), 1u);
    EXPECT_LE(word->width(), 100.01f);
    EXPECT_EQ(word->displayText().rfind("Дост", 0), 0u) << word->displayText();

    // Rich text is cut after its tags are taken out.
    auto rich = TextLayout::Create("<b>Kazan</b> <color=#ff0000>" + std::string(kLong) + "</color>", s);
    EXPECT_TRUE(rich->ellipsized());
    EXPECT_EQ(rich->displayText().find('<'), std::string::npos);
    EXPECT_EQ(rich->totalLineCount(), static_cast<int>(rich->lines().size()));
}

TEST_F(TextLayoutTest, AOneLineTextShrinksToFitItsBoxDownToItsRatio) {
    const std::string label = "Kazan Kremlin towers";
    const float natural = TextLayout::PreferredWidth(label, Settings(20, 0, 0));
    struct Case {
        const char* name;
        float widthOfNatural;  // the box's width as a fraction of the text's unwrapped width at 20
        float height;
        float ratio;
        bool bestFit;   // best fit from 18 to 20 instead
        int minSize;    // the size drawn lies in [minSize, maxSize]
        int maxSize;
        bool wholeText;  // shown whole on its lines, nothing left out
    };
    const Case cases[] = {
        {"fits as it is", 1.05f, 30, 0.7f, false, 20, 20, true},
        {"shrinks into a one-line box", 0.85f, 30, 0.7f, false, 16, 18, true},
        {"never shrinks with ratio 1", 0.85f, 30, 1.0f, false, 20, 20, false},
        {"too long even at 70 %: keeps its size", 0.5f, 30, 0.7f, false, 20, 20, false},
        {"a box of several lines wraps instead", 0.85f, 100, 0.7f, false, 20, 20, true},
        {"best fit rules", 0.5f, 30, 0.7f, true, 18, 18, false},
    };
    Scene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* text = Scene::Rect(scene.canvasObject, c.name, 0, 0, c.widthOfNatural * natural, c.height)
                         ->gameObject()
                         ->AddComponent<Text>();
        text->font = manrope;
        text->text = label;
        text->fontSize = 20;
        text->singleLineShrinkRatio = c.ratio;
        text->resizeTextForBestFit = c.bestFit;
        text->resizeTextMinSize = 18;
        text->resizeTextMaxSize = 20;
        const int used = text->fontSizeUsedForBestFit();
        EXPECT_GE(used, c.minSize);
        EXPECT_LE(used, c.maxSize);
        const auto layout = text->GetLayout();
        EXPECT_EQ(static_cast<int>(layout->lines().size()) == layout->totalLineCount(), c.wholeText);
        // A change of the ratio is a change of the layout.
        text->singleLineShrinkRatio = 1;
        EXPECT_EQ(text->fontSizeUsedForBestFit(), c.bestFit ? used : 20);
    }
}

TEST_F(TextLayoutTest, AlignsLinesInTheRectangle) {
    struct Case {
        TextAnchor anchor;
        float column, row;  // 0, 0.5 or 1 of the free space
    };
    for (Case c : {Case{TextAnchor::UpperLeft, 0, 0}, Case{TextAnchor::MiddleCenter, 0.5f, 0.5f},
                   Case{TextAnchor::MiddleRight, 1, 0.5f}, Case{TextAnchor::LowerCenter, 0.5f, 1}}) {
        auto s = Settings(20, 200, 100);
        s.alignment = c.anchor;
        auto layout = TextLayout::Create("Hi", s);
        ASSERT_EQ(layout->lines().size(), 1u);
        const auto& line = layout->lines()[0];
        EXPECT_NEAR(line.x, (200 - line.width) * c.column, 1e-3f);
        EXPECT_NEAR(line.top, (100 - line.height) * c.row, 1e-3f);
    }
}

TEST_F(TextLayoutTest, BestFitPicksTheLargestSizeThatFitsAndNeverGoesBelowTheMinimum) {
    auto s = Settings(21, 350, 54);
    int size = TextLayout::BestFitSize(kLong, s, 15, 40);
    EXPECT_GE(size, 15);
    EXPECT_LT(size, 40);
    s.fontSize = size;
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_LE(TextLayout::Create(kLong, s)->fullHeight(), 54.01f);
    s.fontSize = size + 1;
    EXPECT_GT(TextLayout::Create(kLong, s)->fullHeight(), 54.0f);

    EXPECT_EQ(TextLayout::BestFitSize("Ok", s, 11, 18), 18);
    // A single word wider than the rectangle shrinks rather than breaking.
    int word = TextLayout::BestFitSize("Достопримечательности", Settings(18, 120, 40), 6, 18);
    EXPECT_LE(TextLayout::PreferredWidth("Достопримечательности", Settings(word, 0, 0)), 120.01f);

    std::string huge;
    for (int i = 0; i < 20; ++i) huge += std::string(kLong) + " ";
    EXPECT_EQ(TextLayout::BestFitSize(huge, s, 15, 21), 15);
    // At the minimum it is cut at the bottom of the rectangle, never spilling below it.
    s.fontSize = 15;
    s.verticalOverflow = VerticalWrapMode::Truncate;
    auto cut = TextLayout::Create(huge, s);
    EXPECT_LE(cut->height(), 54.0f);
    EXPECT_LT(static_cast<int>(cut->lines().size()), cut->totalLineCount());
}

TEST_F(TextLayoutTest, RichTextIsAppliedSafelyAndCanBeTurnedOff) {
    auto s = Settings(20, 300, 200);
    auto rich = TextLayout::Create("<b>Bold</b> & <span>x</span> <size=40>Big</size>", s);
    EXPECT_EQ(rich->displayText(), "Bold & <span>x</span> Big");
    EXPECT_GT(rich->lines()[0].height, TextLayout::Create("Bold", s)->lines()[0].height);  // the size tag
    s.richText = false;
    EXPECT_EQ(TextLayout::Create("<b>Bold</b>", s)->displayText(), "<b>Bold</b>");
    // Broken UTF-8 is replaced, not passed on.
    auto broken = TextLayout::Create(std::string("ok\xff\xfe!", 5), s);
    EXPECT_EQ(broken->displayText(), "ok\xEF\xBF\xBD\xEF\xBF\xBD!");
}

TEST_F(TextLayoutTest, TextComponentLaysOutInItsRectangleAndCachesTheLayout) {
    Scene scene;
    auto* text =
        Scene::Rect(scene.canvasObject, "Label", 20, 20, 350, 54)->gameObject()->AddComponent<Text>();
    text->font = manrope;
    text->text = kLong;
    text->fontSize = 21;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 15;
    text->resizeTextMaxSize = 21;
    auto layout = text->GetLayout();
    EXPECT_EQ(text->fontSizeUsedForBestFit(),
              TextLayout::BestFitSize(kLong, text->GetGenerationSettings({350, 54}), 15, 21));
    EXPECT_EQ(text->GetLayout(), layout);  // nothing changed: the same layout
    text->rectTransform()->sizeDelta.x = 200;
    EXPECT_NE(text->GetLayout(), layout);
    EXPECT_FLOAT_EQ(text->preferredHeight(),
                    TextLayout::PreferredHeight(kLong, text->GetGenerationSettings({200, 0}), 200));
    EXPECT_GT(text->PreferredHeightForWidth(100), text->preferredHeight());
    EXPECT_EQ(text->GetMesh().vertices.size(), 0u);  // drawn from its layout
}

}  // namespace
