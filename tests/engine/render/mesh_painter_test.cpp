#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "engine/ui/raw_image.h"
#include "engine/ui/texture_2d.h"
#include "render_test_scene.h"

using namespace RenderTest;

namespace {

// A graphic drawing exactly the triangles it is given (local space: origin
// at its rectangle's top-left pivot, y up).
class MeshGraphic : public MaskableGraphic {
public:
    std::vector<UIVertex> vertices;
    std::vector<int> triangles;

    void Add(Vector2 a, Vector2 b, Vector2 c, Color32 color) {
        int start = static_cast<int>(vertices.size());
        for (Vector2 p : {a, b, c}) vertices.push_back(UIVertex{{p.x, p.y, 0}, color, {0, 0}});
        triangles.insert(triangles.end(), {start, start + 1, start + 2});
    }

protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        for (const auto& v : vertices) vh.AddVert(v);
        for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
            vh.AddTriangle(triangles[i], triangles[i + 1], triangles[i + 2]);
    }
};

MeshGraphic* AddMesh(Scene& scene) {
    return Scene::Rect(scene.canvasObject, "Mesh", 0, 0, 100, 60)->gameObject()->AddComponent<MeshGraphic>();
}

TEST(MeshPainterTest, TriangleFillsWithItsVertexColourInside) {
    Scene scene;
    auto* mesh = AddMesh(scene);
    // Corners at pixels (0, 0), (80, 0) and (0, 80).
    mesh->Add({0, 0}, {40, 0}, {0, -40}, Color32(10, 200, 30, 255));
    Frame frame = scene.Render();
    EXPECT_EQ(frame.GetPixel(10, 10), Color32(10, 200, 30, 255));
    EXPECT_EQ(frame.GetPixel(38, 38), Color32(10, 200, 30, 255));
    EXPECT_EQ(frame.GetPixel(42, 42), Color32(0, 0, 0, 0));  // beyond the long side
    EXPECT_EQ(frame.GetPixel(85, 5), Color32(0, 0, 0, 0));
    // The graphic's tint multiplies the vertex colours.
    mesh->CrossFadeColor(Color(1, 0.5f, 1, 1), 0, true, true);
    EXPECT_TRUE(Near(scene.Render().GetPixel(10, 10), Color32(10, 100, 30, 255)));
}

TEST(MeshPainterTest, TrianglesOfOneColourFormOneShape) {
    Scene scene;
    scene.ImageAt("White", 0, 0, 100, 60, Color(1, 1, 1, 1));
    auto* mesh = AddMesh(scene);
    const Color32 halfBlack(0, 0, 0, 128);
    // Two overlapping triangles, wound opposite ways (as stroke quads and caps
    // of line icons overlap): the overlap is as dark as the rest.
    mesh->Add({0, 0}, {30, 0}, {0, -30}, halfBlack);
    mesh->Add({10, -10}, {10, 0}, {40, -10}, halfBlack);
    // A quad split along its diagonal, off the pixel grid: no seam on the diagonal.
    const Color32 blue(0, 0, 255, 255);
    mesh->Add({50.3f, -5.3f}, {90.3f, -5.3f}, {90.3f, -45.3f}, blue);
    mesh->Add({50.3f, -5.3f}, {90.3f, -45.3f}, {50.3f, -45.3f}, blue);

    Frame frame = scene.Render();
    const Color32 once = frame.GetPixel(4, 4);
    EXPECT_TRUE(Near(once, Color32(127, 127, 127, 255)));
    EXPECT_EQ(frame.GetPixel(24, 12), once);  // inside both triangles
    EXPECT_EQ(frame.GetPixel(70, 18), once);  // inside the second only
    for (int i = 14; i < 76; ++i) EXPECT_EQ(frame.GetPixel(102 + i, 12 + i), blue) << "diagonal pixel " << i;
}

TEST(MeshPainterTest, CornersOfDifferentColoursShadeBetweenThem) {
    Scene scene;
    auto* mesh = AddMesh(scene);
    mesh->vertices = {
        {{0, 0, 0}, Color32(255, 0, 0, 255), {0, 0}},
        {{90, 0, 0}, Color32(0, 255, 0, 255), {0, 0}},
        {{0, -60, 0}, Color32(0, 0, 255, 255), {0, 0}},
    };
    mesh->triangles = {0, 1, 2};
    Frame frame = scene.Render();
    Color32 nearRed = frame.GetPixel(2, 2);
    EXPECT_GT(nearRed.r, 240);
    EXPECT_LT(nearRed.g, 15);
    Color32 middle = frame.GetPixel(60, 40);  // the centroid
    EXPECT_TRUE(Near(middle, Color32(85, 85, 85, 255), 4)) << int(middle.r) << " " << int(middle.g) << " " << int(middle.b);
}

TEST(MeshPainterTest, FarAndBrokenCoordinatesNeitherWrapNorStopTheFrame) {
    Scene scene;
    auto* mesh = AddMesh(scene);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mesh->Add({0, 0}, {nan, 0}, {0, -40}, Color32(255, 0, 0, 255));
    // Far beyond what cairo can address: only the part on screen is drawn,
    // the edge from (60, 0) to (0, -60) units running through it.
    mesh->Add({2e7f + 60, 2e7f}, {-2e7f + 60, -2e7f}, {-2e7f, 2e7f}, Color32(0, 255, 0, 255));
    auto* lost = scene.ImageAt("Lost", 0, 0, 10, 10, Color(1, 0, 0, 1));
    lost->rectTransform()->anchoredPosition.x = nan;
    scene.ImageAt("After", 80, 0, 10, 10, Color(0, 0, 1, 1));

    Frame frame = scene.Render();
    EXPECT_EQ(Count(frame, Is(Color32(255, 0, 0, 255))), 0);
    EXPECT_EQ(frame.GetPixel(100, 2), Color32(0, 255, 0, 255));  // on the long edge's near side
    EXPECT_EQ(frame.GetPixel(2, 2), Color32(0, 255, 0, 255));
    EXPECT_EQ(frame.GetPixel(130, 5), Color32(0, 0, 0, 0));       // beyond it
    EXPECT_EQ(frame.GetPixel(60, 119), Color32(0, 0, 0, 0));
    EXPECT_EQ(Count(frame, Is(Color32(0, 0, 255, 255))), 20 * 20);
}

std::shared_ptr<Texture2D> Quadrants() {
    // Top row red, green; bottom row blue, half-transparent white.
    auto t = std::make_shared<Texture2D>(2, 2);
    t->SetPixel(0, 0, Color32(255, 0, 0, 255));
    t->SetPixel(1, 0, Color32(0, 255, 0, 255));
    t->SetPixel(0, 1, Color32(0, 0, 255, 255));
    t->SetPixel(1, 1, Color32(255, 255, 255, 128));
    return t;
}

TEST(MeshPainterTest, RawImageShowsItsTextureTheRightWayUp) {
    Scene scene;
    auto* raw = Scene::Rect(scene.canvasObject, "Raw", 0, 0, 20, 20)->gameObject()->AddComponent<RawImage>();
    raw->texture = Quadrants();
    auto* part = Scene::Rect(scene.canvasObject, "Part", 40, 0, 20, 20)->gameObject()->AddComponent<RawImage>();
    part->texture = Quadrants();
    part->uvRect = {0.5f, 0.5f, 0.5f, 0.5f};  // the upper-right texel
    part->color = Color(1, 1, 1, 0.5f);

    Frame frame = scene.Render();
    EXPECT_EQ(frame.GetPixel(5, 5), Color32(255, 0, 0, 255));
    EXPECT_EQ(frame.GetPixel(35, 5), Color32(0, 255, 0, 255));
    EXPECT_EQ(frame.GetPixel(5, 35), Color32(0, 0, 255, 255));
    EXPECT_TRUE(Near(frame.GetPixel(35, 35), Color32(255, 255, 255, 128)));
    EXPECT_TRUE(Near(frame.GetPixel(100, 20), Color32(0, 255, 0, 128), 3));  // tinted by the colour's alpha
    EXPECT_EQ(Count(frame, 0, 0, 40, 40, Inked), 40 * 40);
    EXPECT_EQ(Count(frame, 40, 0, 80, 40, Inked), 0);
}

TEST(MeshPainterTest, ImageSpriteIsTintedByTheColour) {
    Scene scene;
    auto white = std::make_shared<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) white->SetPixel(x, y, Color32(255, 255, 255, 255));
    scene.ImageAt("Sprite", 0, 0, 10, 10, Color(1, 0, 0, 1))->sprite = white;
    scene.ImageAt("Empty", 20, 0, 10, 10, Color(0, 0, 1, 1))->sprite = std::make_shared<Texture2D>();
    Frame frame = scene.Render();
    EXPECT_EQ(Count(frame, Is(Color32(255, 0, 0, 255))), 20 * 20);
    EXPECT_EQ(Count(frame, Is(Color32(0, 0, 255, 255))), 20 * 20);  // an empty texture: the colour alone
}

}  // namespace
