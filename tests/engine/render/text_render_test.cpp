/*
 * Renders text and outlines into a small frame and judges the result by its pixels, without stored
 * reference images. A fixture provides the scene and a loaded font; a test adds texts or images,
 * changes their settings, renders, and then searches regions of the frame for ink or counts pixels
 * of a colour. Positions are given in canvas units and read back in pixels, two to the unit, so
 * most expected numbers are doubled. Changes show up only in a frame rendered after them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/io/resources.h"
#include "engine/ui/outline.h"
#include "engine/ui/text.h"
#include "render_test_scene.h"

using namespace RenderTest;

namespace {

// Starts inside out, so the first inked pixel sets all four sides; with no ink it stays that way
// and pixels is 0.
struct InkBox {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;  // inclusive
    int pixels = 0;
};

// The search area excludes x1 and y1, while the box returned includes its last column and row. The
// area is cut to the frame, so callers may pass one that reaches beyond it.
InkBox FindInk(const Frame& frame, int x0, int y0, int x1, int y1) {
    InkBox box;
    for (int y = std::max(0, y0); y < std::min(frame.height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(frame.width(), x1); ++x)
            if (frame.GetPixel(x, y).a > 0) {
                box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x), std::max(box.y1, y), box.pixels + 1};
            }
    return box;
}

struct TextRenderTest : ::testing::Test {
    Scene scene{400, 240};  // 200 x 120 units
    Font font;

    void SetUp() override {
        // The root must be set before the font is loaded by its path below it.
        Engine::Resources::SetRoot(std::filesystem::path(PEXOR_SOURCE_DIR) / "assets" / "Resources");
        font = Font::Load("Pexor/Fonts/Manrope");
        // A fatal failure here skips the test body, though TearDown still runs.
        ASSERT_TRUE(font) << "the interface font is missing";
    }
    void TearDown() override { Engine::Resources::SetRoot(""); }

    // Takes canvas units, with y counted down from the top. The text comes back unrendered, so a
    // test can still change it.
    Text* AddText(float x, float y, float w, float h, const std::string& value, int size) {
        auto* text = Scene::Rect(scene.canvasObject, "Text", x, y, w, h)->gameObject()->AddComponent<Text>();
        text->font = font;
        text->text = value;
        text->fontSize = size;
        text->color = Color(0.1f, 0.2f, 0.6f, 1);
        return text;
    }
};

TEST_F(TextRenderTest, WrappedTextInksInsideItsRectangleOnly) {
    auto* text = AddText(20, 10, 70, 60, "Kazan Kremlin walking tour, with eleven stops", 12);
    Frame frame = scene.Render();
    const auto layout = text->GetLayout();
    ASSERT_GE(layout->lines().size(), 2u);

    // The rectangle is pixels 40..179 x 20..139.
    InkBox inside = FindInk(frame, 40, 20, 180, 140);
    EXPECT_GT(inside.pixels, 200);
    // Equal counts mean that no ink fell outside the rectangle.
    EXPECT_EQ(Count(frame, Inked), inside.pixels);
    // Each line's ink lies in its band, where the toolkit measured it.
    for (const auto& line : layout->lines()) {
        // Line positions are in units from the rectangle's corner: a line at top 15 starts at
        // pixel row 20 + 30 = 50. The sides get two pixels of slack for glyph edges.
        InkBox band = FindInk(frame, 40, 20 + static_cast<int>(line.top * 2), 180,
                              20 + static_cast<int>((line.top + line.height) * 2));
        EXPECT_GT(band.pixels, 20);
        EXPECT_GE(band.x0, 40 + static_cast<int>(line.x * 2) - 2);
        EXPECT_LE(band.x1, 40 + static_cast<int>((line.x + line.width) * 2) + 2);
    }
    // Ink is the text's colour; edges only fade in alpha (faint pixels lose precision).
    EXPECT_EQ(Count(frame, [](Color32 p) {
                  return p.a >= 128 && !Near(Color32(p.r, p.g, p.b, 255), Color32(26, 51, 153, 255), 2);
              }),
              0);
    EXPECT_GT(Count(frame, [](Color32 p) { return p.a == 255; }), 20);
}

TEST_F(TextRenderTest, AlignmentAndBestFitFollowTheLayout) {
    auto* right = AddText(0, 0, 200, 30, "Route", 16);
    right->alignment = TextAnchor::MiddleRight;
    auto* fit = AddText(0, 60, 60, 20, "A very long caption that must shrink", 40);
    fit->resizeTextForBestFit = true;
    fit->resizeTextMinSize = 4;
    fit->resizeTextMaxSize = 40;
    Frame frame = scene.Render();

    InkBox r = FindInk(frame, 0, 0, 400, 60);
    EXPECT_GT(r.x0, 300);      // pushed to the right edge
    EXPECT_GE(r.x1, 400 - 6);
    EXPECT_GT(r.y0, 10);       // and centred vertically
    EXPECT_LT(r.y1, 50);

    EXPECT_LT(fit->fontSizeUsedForBestFit(), 40);
    // The search begins at row 60, below the first text's rectangle, so that its ink is not
    // counted.
    InkBox f = FindInk(frame, 0, 60, 400, 240);
    EXPECT_GT(f.pixels, 30);
    // The rectangle is pixels 120 wide and 40 high from row 120; ink outside it would make the
    // wider count larger.
    EXPECT_EQ(FindInk(frame, 0, 60, 400, 240).pixels, FindInk(frame, 0, 120, 120, 160).pixels);
}

TEST_F(TextRenderTest, TranslucentTextFadesItsColouredRunsToo) {
    auto* text = AddText(0, 0, 200, 40, "<color=#FF0000>Red</color> and blue", 20);
    Frame opaque = scene.Render();
    text->color.a = 0.5f;
    Frame faded = scene.Render();
    // The text's own red is only 26, so a red above 200 marks the tagged run.
    EXPECT_GT(Count(opaque, [](Color32 p) { return p.r > 200 && p.a == 255; }), 10);
    // Half alpha is 127.5 of 255; the limits 129 and 126 leave room for rounding.
    EXPECT_EQ(Count(faded, [](Color32 p) { return p.a > 129; }), 0);
    EXPECT_GT(Count(faded, [](Color32 p) { return p.r > 200 && p.a >= 126; }), 10);
}

TEST_F(TextRenderTest, OutlineDrawsTheShapeShiftedUnderTheGraphic) {
    auto* image = scene.ImageAt("Boxed", 20, 20, 10, 10, Color(1, 0, 0, 1));
    auto* outline = image->gameObject()->AddComponent<Outline>();
    outline->effectColor = Color(0, 0, 1, 1);
    outline->effectDistance = {1, -1};
    Frame frame = scene.Render();
    // The image is pixels 40..59; its copies shifted 2 pixels each way cover 38..61.
    EXPECT_EQ(Count(frame, Is(Color32(255, 0, 0, 255))), 20 * 20);
    // 576 - 400 = 176 pixels of rim: where image and outline overlap, the image wins.
    EXPECT_EQ(Count(frame, Is(Color32(0, 0, 255, 255))), 24 * 24 - 20 * 20);
    EXPECT_EQ(Count(frame, 38, 38, 62, 62, Inked), Count(frame, Inked));

    // Without the graphic's alpha the outline stays at its own.
    image->color.a = 0.25f;
    // Pixel (38, 50) lies in the rim, left of the image, so it shows the outline alone. When the
    // graphic's alpha counts, 0.25 brings it to about 64.
    outline->useGraphicAlpha = false;
    EXPECT_EQ(scene.Render().GetPixel(38, 50), Color32(0, 0, 255, 255));
    outline->useGraphicAlpha = true;
    EXPECT_LT(scene.Render().GetPixel(38, 50).a, 128);

    // On a text: a light rim round dark letters.
    auto* text = AddText(0, 60, 200, 40, "Attribution", 16);
    text->color = Color(0, 0, 0, 1);
    auto* rim = text->gameObject()->AddComponent<Outline>();
    rim->effectColor = Color(1, 1, 1, 0.9f);
    frame = scene.Render();
    // Rows 120 to 199 hold the text alone; the boxed image above ends at row 61.
    EXPECT_GT(Count(frame, 0, 120, 400, 200, [](Color32 p) { return p.a > 100 && p.r > 200; }), 30);
    EXPECT_GT(Count(frame, 0, 120, 400, 200, [](Color32 p) { return p.a > 200 && p.r < 40; }), 30);
}

}  // namespace
