/*
 * Checks how UI graphics become meshes, in what order and with what clipping a canvas lists them,
 * and how encoded image bytes become pixels. The mesh tests place graphics on a new Scene's canvas
 * and read GetMesh, which calls OnPopulateMesh when the vertices are out of date and otherwise
 * hands back what was built before. StrokeGraphic counts those calls, so its test can tell a
 * cached mesh from a rebuilt one. The texture test needs no scene: it sends one Texture2D through
 * good, bad and good input in that order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/ui/raw_image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/texture_2d.h"
#include "ui_test_scene.h"

using namespace UiTest;

namespace {

// A stroke with round caps, the way line icons are drawn: one quad and a
// ten-segment disk at each end, in the graphic's colour.
class StrokeGraphic : public MaskableGraphic {
public:
    // Goes up by one with each OnPopulateMesh call; a GetMesh that leaves it alone has reused the
    // mesh.
    int builds = 0;

protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        ++builds;
        // The helper must arrive empty. Vertices left from an earlier build would make the mesh
        // grow with each rebuild.
        EXPECT_EQ(vh.currentVertCount(), 0);
        Engine::UI::Rect r = rectTransform()->rect();
        Color32 c = color.ToColor32();
        Vector2 a(r.xMin(), r.center().y), b(r.xMax(), r.center().y);
        // The offset is one unit to each side of the centre line, so the stroke is 2 units thick
        // whatever the rectangle's height.
        Vector2 n(0, 1);
        int start = vh.currentVertCount();
        // Corners go lower left, upper left, upper right, lower right. The two triangles below
        // share the diagonal from start to start + 2, and vertex 3 lies at the right end, which
        // the resize check in the test relies on.
        for (Vector2 p : {a - n, a + n, b + n, b - n}) vh.AddVert(Vector3(p, 0), c, {0, 0});
        vh.AddTriangle(start, start + 1, start + 2);
        vh.AddTriangle(start, start + 2, start + 3);
        for (Vector2 center : {a, b}) {
            int centre = vh.currentVertCount();
            vh.AddVert(Vector3(center, 0), c, {0, 0});
            // Ten segments take eleven rim vertices: the last lies on the first again after the
            // full turn, so the fan below needs no index that wraps round.
            for (int k = 0; k <= 10; ++k) {
                float angle = static_cast<float>(k) * 2 * 3.14159265f / 10;
                vh.AddVert(Vector3(center + Vector2(std::cos(angle), std::sin(angle)), 0), c, {0, 0});
            }
            // For k = 9 the last index is centre + 11, exactly the final rim vertex added above.
            for (int k = 0; k < 10; ++k) vh.AddTriangle(centre, centre + 1 + k, centre + 2 + k);
        }
    }
};

TEST(GraphicTest, MeshGraphicFillsItsBufferAndIsRebuiltOnlyWhenSomethingChanged) {
    Scene scene;
    auto* stroke = Scene::Rect(scene.canvasObject, "Stroke", 10, 10, 24, 24)
                       ->gameObject()
                       ->AddComponent<StrokeGraphic>();
    const UIMesh& mesh = stroke->GetMesh();
    // The quad gives 4 vertices and 2 triangles, and each of the two disks 1 + 11 vertices and 10
    // triangles: 4 + 24 = 28 and 2 + 20 = 22.
    EXPECT_EQ(mesh.vertices.size(), 28u);
    EXPECT_EQ(mesh.triangleCount(), 22u);
    stroke->GetMesh();
    EXPECT_EQ(stroke->builds, 1);

    stroke->SetVerticesDirty();
    stroke->GetMesh();
    EXPECT_EQ(stroke->builds, 2);
    stroke->color = Color(1, 0, 0, 1);  // colours live in the vertices
    EXPECT_EQ(stroke->GetMesh().vertices[0].color, Color32(255, 0, 0, 255));
    EXPECT_EQ(stroke->builds, 3);
    stroke->rectTransform()->sizeDelta = {48, 48};
    // Vertex 3 sits at the rectangle's xMax. The pivot is on the left edge, so xMin is 0 and xMax
    // equals the new width of 48.
    EXPECT_FLOAT_EQ(stroke->GetMesh().vertices[3].position.x, 48);
    EXPECT_EQ(stroke->builds, 4);
    stroke->CrossFadeColor(Color(0.5f, 0.5f, 0.5f, 1), 0, true, true);  // a tint is applied when drawn
    stroke->GetMesh();
    EXPECT_EQ(stroke->builds, 4);
}

TEST(GraphicTest, ImagesAreOneQuadAndTrianglesNamingMissingVerticesAreDropped) {
    Scene scene;
    auto* image = Scene::ImageAt(scene.canvasObject, "Image", 0, 0, 100, 50);
    image->color = Color(1, 1, 1, 0.5f);
    const UIMesh& quad = image->GetMesh();
    ASSERT_EQ(quad.vertices.size(), 4u);
    EXPECT_EQ(quad.triangleCount(), 2u);
    EXPECT_EQ(quad.vertices[0].position, Vector3(0, -50, 0));  // pivot at the top-left corner
    EXPECT_EQ(quad.vertices[2].position, Vector3(100, 0, 0));
    // Half of 255 is 127.5, which is rounded up to 128 and not cut to 127.
    EXPECT_EQ(quad.vertices[0].color.a, 128);

    auto* raw = Scene::Rect(scene.canvasObject, "Raw", 0, 0, 10, 10)->gameObject()->AddComponent<RawImage>();
    raw->uvRect = {0.25f, 0.5f, 0.5f, 0.5f};
    // Vertex 2 is the top-right corner, so it takes the far corner of uvRect: 0.25 + 0.5 = 0.75
    // and 0.5 + 0.5 = 1.
    EXPECT_EQ(raw->GetMesh().vertices[2].uv0, Vector2(0.75f, 1.0f));
    raw->uvRect = {0, 0, 1, 1};
    EXPECT_EQ(raw->GetMesh().vertices[2].uv0, Vector2(1, 1));

    VertexHelper vh;
    vh.AddVert({0, 0, 0}, {}, {0, 0});
    vh.AddVert({1, 0, 0}, {}, {0, 0});
    vh.AddVert({0, 1, 0}, {}, {0, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(0, 2, 3);  // no vertex 3
    // Stored as an unsigned index, -1 would become a huge number, so negative indices must be
    // caught as well as those past the end.
    vh.AddTriangle(-1, 0, 1);
    UIMesh mesh;
    vh.FillMesh(mesh);
    EXPECT_EQ(mesh.indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

TEST(GraphicTest, DrawListIsInHierarchyOrderWithMaskClipping) {
    Scene scene;
    auto* back = Scene::ImageAt(scene.canvasObject, "Back", 0, 0, 390, 844);
    auto* panel = Scene::ImageAt(scene.canvasObject, "Panel", 0, 100, 390, 200);
    panel->gameObject()->AddComponent<RectMask2D>();
    // Starts 150 down a panel 200 high, so its last 50 units hang below the mask. It must still be
    // listed, with a clip rectangle to cut it.
    auto* inner = Scene::ImageAt(panel->gameObject(), "Inner", 0, 150, 100, 100);
    auto* front = Scene::ImageAt(scene.canvasObject, "Front", 0, 0, 10, 10);
    auto* hidden = Scene::ImageAt(scene.canvasObject, "Hidden", 0, 0, 10, 10);
    hidden->gameObject()->SetActive(false);
    // Moving the panel takes its child along: Inner is drawn right after Panel and still before
    // Back.
    panel->gameObject()->SetSiblingIndex(0);  // now drawn before the backdrop

    auto items = scene.canvas->DrawList();
    // Five images were made, but the inactive one gives no item.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].graphic, panel);
    EXPECT_EQ(items[1].graphic, inner);
    EXPECT_EQ(items[2].graphic, back);
    EXPECT_EQ(items[3].graphic, front);
    EXPECT_TRUE(items[1].clipped);
    // With a single mask above it, the clip rectangle is that mask's whole rectangle in canvas
    // units, not its overlap with the image.
    EXPECT_EQ(items[1].clipRect, panel->rectTransform()->CanvasRect());
    EXPECT_FALSE(items[2].clipped);
}

const std::vector<std::uint8_t> kRgba2x2 = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x72, 0xb6, 0x0d,
    0x24, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x0c, 0x81, 0x34, 0x08, 0x30, 0x00, 0x00, 0x48, 0xc9, 0x08, 0xf8, 0x71, 0xc5, 0x31, 0xe0,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
const std::vector<std::uint8_t> kGray1x1 = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x3a, 0x7e, 0x9b, 0x55, 0x00,
    0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x68, 0x00, 0x00, 0x00, 0x82, 0x00, 0x81,
    0x77, 0xcd, 0x72, 0xb6, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// A valid grey image 5000 x 1: wider than a texture may be.
const std::vector<std::uint8_t> kWide5000 = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x13, 0x88, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x17, 0x7a, 0x1b, 0x54, 0x00,
    0x00, 0x00, 0x1c, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0xed, 0xc1, 0x31, 0x01, 0x00, 0x00, 0x00, 0xc2,
    0xa0, 0xf5, 0x4f, 0x6d, 0x0a, 0x3f, 0xa0, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbb, 0x01, 0x13, 0x89, 0x00,
    0x01, 0xa0, 0x98, 0x66, 0xdd, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(Texture2DTest, LoadsPngOfAnyColourTypeAsRgba8AndRejectsBadInputUnchanged) {
    Texture2D texture;
    ASSERT_TRUE(texture.LoadImage(kRgba2x2));
    EXPECT_EQ(texture.width(), 2);
    EXPECT_EQ(texture.height(), 2);
    // Four pixels of four bytes each.
    EXPECT_EQ(texture.pixels().size(), 16u);
    EXPECT_EQ(texture.GetPixel(0, 0), Color32(255, 0, 0, 255));  // top row first
    EXPECT_EQ(texture.GetPixel(1, 0), Color32(0, 255, 0, 255));
    EXPECT_EQ(texture.GetPixel(0, 1), Color32(0, 0, 255, 255));
    EXPECT_EQ(texture.GetPixel(1, 1), Color32(255, 255, 255, 0));
    EXPECT_EQ(texture.GetPixel(2, 0), Color32());  // outside

    std::vector<std::uint8_t> truncated(kRgba2x2.begin(), kRgba2x2.begin() + 50);
    std::vector<std::uint8_t> corrupt = kRgba2x2;
    // Flipping every bit of one byte keeps the length but is certain to change the content, unlike
    // the truncated copy, which is just cut short.
    corrupt[45] ^= 0xff;
    // The same texture goes through all the rounds, so a failed load that altered it would show up
    // here. The 5000-wide image is refused for its size alone.
    for (const auto& bad : {truncated, corrupt, kWide5000, std::vector<std::uint8_t>{},
                            std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'p', 'n', 'g'}}) {
        EXPECT_FALSE(texture.LoadImage(bad));
        EXPECT_EQ(texture.width(), 2);  // left as it was
        EXPECT_EQ(texture.GetPixel(0, 0), Color32(255, 0, 0, 255));
    }

    ASSERT_TRUE(texture.LoadImage(kGray1x1));
    EXPECT_EQ(texture.width(), 1);
    // The single grey value is spread over red, green and blue, and alpha is filled in as opaque.
    EXPECT_EQ(texture.GetPixel(0, 0), Color32(128, 128, 128, 255));
}

}  // namespace
