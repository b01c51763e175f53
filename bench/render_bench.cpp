// Costs of turning the UI into pixels: a full phone screen of cards, icons
// and texts; map tiles under a route line; and writing the frame as PNG.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/io/resources.h"
#include "engine/render/frame_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "engine/ui/texture_2d.h"

namespace {

using namespace Engine;
using namespace Engine::UI;

constexpr float kTau = 6.2831853f;

// A rounded rectangle as a fan of triangles, like the app's cards and buttons.
class RoundedBox : public MaskableGraphic {
public:
    // In canvas units. OnPopulateMesh limits it to half the shorter side, so a value too large for
    // the box is harmless.
    float radius = 12;

protected:
    // Vertex 0 is the centre, followed by eight rim points for each of the four corners, 33
    // vertices in all. The fan needs the rim in one unbroken sweep, so the corner order in cx and
    // cy must match the angles: quarter k starts at k * 90 degrees, from top right through top
    // left and bottom left to bottom right.
    void OnPopulateMesh(VertexHelper& vh) override {
        const UI::Rect r = rectTransform()->rect();
        const Color32 c = color.ToColor32();
        // A 66 x 22 pill with radius 11 gets exactly half its height, which turns its short ends
        // into half circles. A larger radius would make the corner arcs cross.
        const float rr = std::min({radius, r.width / 2, r.height / 2});
        const int n = 7;
        vh.AddVert({r.center().x, r.center().y, 0}, c, {0, 0});
        const float cx[4] = {r.xMax() - rr, r.xMin() + rr, r.xMin() + rr, r.xMax() - rr};
        const float cy[4] = {r.yMax() - rr, r.yMax() - rr, r.yMin() + rr, r.yMin() + rr};
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= n; ++i) {
                const float a = (k + static_cast<float>(i) / n) * kTau / 4;
                vh.AddVert({cx[k] + rr * std::cos(a), cy[k] + rr * std::sin(a), 0}, c, {0, 0});
            }
        const int last = vh.currentVertCount() - 1;
        for (int k = 1; k < last; ++k) vh.AddTriangle(0, k, k + 1);
        // The loop ends at the pair 31, 32. This triangle joins rim point 32 back to rim point 1
        // and fills the wedge along the right edge.
        vh.AddTriangle(0, last, 1);
    }
};

// A line icon: a circle of 32 round-capped strokes, like the app's icons.
class RingIcon : public MaskableGraphic {
protected:
    // Each of the 32 strokes is a quad of 4 vertices plus two end disks of 12, so an icon comes to
    // 896 vertices and 704 triangles. That makes it far heavier than a RoundedBox with its 33
    // vertices.
    void OnPopulateMesh(VertexHelper& vh) override {
        const UI::Rect r = rectTransform()->rect();
        const Color32 c = color.ToColor32();
        // The stroke scales with the icon, 1.7 units on a width of 24 and about 2.8 on 40, but
        // never drops below 1 unit.
        const float w = std::max(1.0f, r.width * 1.7f / 24);
        auto disk = [&](Vector2 centre, float radius) {
            const int s = vh.currentVertCount();
            vh.AddVert({centre.x, centre.y, 0}, c, {0, 0});
            // Eleven rim points for ten slices: the last repeats the first, so the triangle loop
            // needs no wrap-around.
            for (int k = 0; k <= 10; ++k)
                vh.AddVert({centre.x + radius * std::cos(k * kTau / 10), centre.y + radius * std::sin(k * kTau / 10), 0}, c,
                           {0, 0});
            for (int k = 0; k < 10; ++k) vh.AddTriangle(s, s + 1 + k, s + 2 + k);
        };
        const Vector2 centre = r.center();
        const float radius = r.width * 0.3f;
        for (int k = 0; k < 32; ++k) {
            const Vector2 a = centre + radius * Vector2(std::cos(k * kTau / 32), std::sin(k * kTau / 32));
            const Vector2 b = centre + radius * Vector2(std::cos((k + 1) * kTau / 32), std::sin((k + 1) * kTau / 32));
            // The ends must differ for the direction to exist, so the rect needs a width above
            // zero.
            const Vector2 d = glm::normalize(b - a);
            const Vector2 n(-d.y * w / 2, d.x * w / 2);
            const int s = vh.currentVertCount();
            // The corners go round the quad in order, which lets the two triangles below share the
            // diagonal from s to s + 2. Another order would fold the quad over itself.
            for (Vector2 p : {a - n, a + n, b + n, b - n}) vh.AddVert({p.x, p.y, 0}, c, {0, 0});
            vh.AddTriangle(s, s + 1, s + 2);
            vh.AddTriangle(s, s + 2, s + 3);
            disk(a, w / 2);
            disk(b, w / 2);
        }
    }
};

// Takes x and y from the parent's top left corner with y growing downwards, hence the minus sign:
// y = 60 becomes an anchored position of -60. Since both anchors sit on one point, sizeDelta is
// the item's actual size.
RectTransform* Place(GameObject* parent, float x, float y, float w, float h) {
    auto* rt = GameObject::Create("Item", parent)->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = {x, -y};
    rt->sizeDelta = {w, h};
    return rt;
}

// The root must be set before Load, because the font path is relative to it.
Font InterfaceFont() {
    Resources::SetRoot(std::filesystem::path(PEXOR_SOURCE_DIR) / "assets" / "Resources");
    return Font::Load("Pexor/Fonts/Manrope");
}

// The reset comes first because the benchmarks here leave their scene standing, and the library
// may call a benchmark function several times. The screen is twice the reference in both
// directions (780 / 390 and 1688 / 844), so one canvas unit is two pixels whatever the width and
// height match.
GameObject* PhoneCanvas() {
    Runtime::Reset();
    Screen::SetResolution(780, 1688);
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {390, 844};
    scaler->matchWidthOrHeight = 0.5f;
    return canvasObject;
}

// A scrolling list of route cards: per card a border, a fill, an icon, a
// title, a two-line description and a pill; 40 cards, about half on screen.
struct CardScreen {
    // Three per card, 120 in all. The pointers do not own the components and must not be used
    // after the next PhoneCanvas(), which resets the runtime.
    std::vector<Text*> texts;

    explicit CardScreen(const Font& font) {
        GameObject* canvas = PhoneCanvas();
        Place(canvas, 0, 0, 390, 844)->gameObject()->AddComponent<UI::Image>()->color = Color(0.96f, 0.97f, 0.97f, 1);
        GameObject* view = Place(canvas, 0, 60, 390, 712)->gameObject();
        view->AddComponent<RectMask2D>();
        // The content is 3840 units high inside a 712 high mask. Card 7 starts at 8 + 7 * 96 = 680
        // and is the last to begin inside the view; later ones lie below it.
        GameObject* content = Place(view, 0, 0, 390, 40 * 96)->gameObject();
        for (int i = 0; i < 40; ++i) {
            const float y = 8 + i * 96.0f;
            auto* border = Place(content, 20, y, 350, 88)->gameObject()->AddComponent<RoundedBox>();
            border->color = Color(0.85f, 0.87f, 0.88f, 1);
            // Inset by 1 unit on each side, so the border shows as a thin outline. The radius of
            // 11 is the border's 12 less that inset, which keeps both curves concentric.
            auto* fill = Place(border->gameObject(), 1, 1, 348, 86)->gameObject()->AddComponent<RoundedBox>();
            fill->radius = 11;
            auto* icon = Place(fill->gameObject(), 12, 12, 40, 40)->gameObject()->AddComponent<RingIcon>();
            icon->color = Color(0.18f, 0.62f, 0.55f, 1);
            // Positions are relative to the card's fill. The text is returned so that a caller can
            // still change its style, and it is recorded in texts for the benchmark that rewrites
            // them.
            auto label = [&](float x, float ly, float w, float h, const std::string& value, int size) {
                auto* t = Place(fill->gameObject(), x, ly, w, h)->gameObject()->AddComponent<Text>();
                t->font = font;
                t->text = value;
                t->fontSize = size;
                t->lineSpacing = 0.88f;
                t->color = Color(0.1f, 0.12f, 0.14f, 1);
                texts.push_back(t);
                return t;
            };
            label(62, 8, 200, 24, "Route " + std::to_string(i + 1) + ": Kremlin walls", 16)->fontStyle = FontStyle::Bold;
            label(62, 34, 270, 40, "Towers, the mosque and the cathedral, about forty minutes on foot", 12);
            auto* pill = Place(fill->gameObject(), 270, 8, 66, 22)->gameObject()->AddComponent<RoundedBox>();
            pill->radius = 11;
            pill->color = Color(0.88f, 0.95f, 0.93f, 1);
            auto* pillText = label(0, 0, 66, 22, "2.4 km", 12);
            // label() hangs every text on the fill, so this one has to be moved to the pill
            // afterwards.
            pillText->transform()->gameObject()->SetParent(pill->gameObject());
            pillText->alignment = TextAnchor::MiddleCenter;
        }
        // Five tabs share the width at 390 / 5 = 78 units each, and 27 centres a 24 wide icon in
        // its share. They hang on the canvas, not on the view, so the list's mask does not apply
        // to them.
        for (int i = 0; i < 5; ++i) {
            auto* tab = Place(canvas, i * 78.0f + 27, 780, 24, 24)->gameObject()->AddComponent<RingIcon>();
            tab->color = Color(0.4f, 0.42f, 0.45f, 1);
        }
    }
};

void BM_RenderCardScreen(benchmark::State& state) {
    const Font font = InterfaceFont();
    CardScreen screen(font);
    Render::FrameRenderer renderer;
    Render::Image frame;
    renderer.Render(frame);  // texts laid out and meshes built once, as between screen refreshes
    for (auto _ : state) {
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
    // Counted after the loop, outside the timing, to show how much the measured frame holds.
    std::size_t graphics = 0;
    for (auto* canvas : Canvas::RootCanvasesInDrawOrder()) graphics += canvas->DrawList().size();
    state.counters["graphics"] = static_cast<double>(graphics);
    state.counters["texts"] = static_cast<double>(screen.texts.size());
}
BENCHMARK(BM_RenderCardScreen)->Unit(benchmark::kMillisecond);

// The same screen after every text changed: layout and glyph shaping included.
void BM_RenderCardScreenNewTexts(benchmark::State& state) {
    const Font font = InterfaceFont();
    CardScreen screen(font);
    Render::FrameRenderer renderer;
    Render::Image frame;
    int round = 0;
    for (auto _ : state) {
        ++round;
        // Swaps the first word for the round number: "Route 1: Kremlin walls" becomes "1 1:
        // Kremlin walls", then "2 1: Kremlin walls". Every text therefore differs from the round
        // before without gaining a word each time. Each label must contain a space, or its whole
        // old text would be kept behind the number.
        for (auto* t : screen.texts) t->text = std::to_string(round) + " " + t->text.substr(t->text.find(' ') + 1);
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
}
BENCHMARK(BM_RenderCardScreenNewTexts)->Unit(benchmark::kMillisecond);

// A map view: 4 x 5 tiles of 256 texels, shown at 128 units, under a masked view.
void BM_RenderMapTiles(benchmark::State& state) {
    // No font is loaded, as this scene has no texts.
    GameObject* canvas = PhoneCanvas();
    GameObject* view = Place(canvas, 0, 80, 390, 600)->gameObject();
    view->AddComponent<RectMask2D>();
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 4; ++i) {
            // Each tile has a texture of its own, 20 in all, although their pixels are alike. The
            // sums stay at or below 239, so the casts to a byte lose nothing.
            auto tile = std::make_shared<Texture2D>(256, 256);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    tile->SetPixel(x, y, Color32(static_cast<std::uint8_t>(200 + x % 40), static_cast<std::uint8_t>(210 + y % 30),
                                                 static_cast<std::uint8_t>(190 + (x ^ y) % 50), 255));
            // The grid spans -40 to 472 across and -30 to 610 down, so it covers the 390 x 600
            // view completely and the mask cuts the outer tiles. At two pixels per unit, 128 units
            // show the 256 texels one to one.
            auto* raw = Place(view, -40 + i * 128.0f, -30 + j * 128.0f, 128, 128)->gameObject()->AddComponent<RawImage>();
            raw->texture = tile;
        }
    Render::FrameRenderer renderer;
    Render::Image frame;
    for (auto _ : state) {
        renderer.Render(frame);
        benchmark::DoNotOptimize(frame.pixels().data());
    }
}
BENCHMARK(BM_RenderMapTiles)->Unit(benchmark::kMillisecond);

// The frame is rendered once before the loop, so the time is that of the encoding alone. The
// png_bytes counter reports the size from the last round.
void BM_EncodeFramePng(benchmark::State& state) {
    const Font font = InterfaceFont();
    CardScreen screen(font);
    const Render::Image frame = Render::FrameRenderer().Render();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto png = frame.EncodePng();
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["png_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_EncodeFramePng)->Unit(benchmark::kMillisecond);

}  // namespace
