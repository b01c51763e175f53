#include <gtest/gtest.h>

#include <vector>

#include "engine/render/synthetic_camera_feed.h"
#include "engine/ui/rect_mask_2d.h"
#include "render_test_scene.h"

using namespace RenderTest;

namespace {

constexpr Color32 kNone(0, 0, 0, 0);
constexpr Color32 kRed(255, 0, 0, 255);
constexpr Color32 kBlue(0, 0, 255, 255);
constexpr Color32 kGreen(0, 255, 0, 255);

TEST(FrameRendererTest, ReferenceCanvasMapsUnitsToExactPixels) {
    // The app's canvas: scaled from 390 x 844 on a 780 x 1688 screen, 2 pixels a unit.
    Scene scene(780, 1688);
    auto* scaler = scene.canvasObject->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {390, 844};
    scaler->matchWidthOrHeight = 0.5f;
    scene.ImageAt("Red", 10, 20, 30, 40, Color(1, 0, 0, 1));
    // Anchored at the bottom-right corner: 5 units in from both edges.
    auto* corner = scene.ImageAt("Corner", 0, 0, 8, 4, Color(0, 0, 1, 1))->rectTransform();
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 0};
    corner->anchoredPosition = {-5, 5};

    Frame frame = scene.Render();
    ASSERT_EQ(frame.width(), 780);
    ASSERT_EQ(frame.height(), 1688);
    EXPECT_EQ(Count(frame, Is(kRed)), 60 * 80);
    EXPECT_EQ(Count(frame, 20, 40, 80, 120, Is(kRed)), 60 * 80);  // exactly x 20..79, y 40..119
    EXPECT_EQ(Count(frame, Is(kBlue)), 16 * 8);
    EXPECT_EQ(Count(frame, 780 - 10 - 16, 1688 - 10 - 8, 780 - 10, 1688 - 10, Is(kBlue)), 16 * 8);
    EXPECT_EQ(Count(frame, Inked), 60 * 80 + 16 * 8);  // no antialiased fringe on whole pixels
}

TEST(FrameRendererTest, LaterGraphicsDrawOverEarlierOnes) {
    Scene scene;
    auto* parent = scene.ImageAt("Parent", 0, 0, 40, 40, Color(1, 0, 0, 1));
    Scene::ImageAt(parent->gameObject(), "First", 10, 0, 20, 20, Color(0, 1, 0, 1));
    Scene::ImageAt(parent->gameObject(), "Second", 20, 0, 20, 20, Color(0, 0, 1, 1));
    // A canvas of a higher sorting order draws over the first, whatever the scene order.
    auto* top = GameObject::Create("Top");
    auto* topCanvas = top->AddComponent<Canvas>();
    topCanvas->sortingOrder = 5;
    topCanvas->SetScaleFactor(2);
    Scene::ImageAt(top, "Cover", 0, 50, 10, 10, Color(1, 1, 1, 1));
    scene.canvas->sortingOrder = 10;
    Scene::ImageAt(scene.canvasObject, "Under", 0, 50, 10, 10, Color(0, 0, 0, 1));

    Frame frame = scene.Render();
    EXPECT_EQ(frame.GetPixel(5, 5), kRed);      // the parent under its children
    EXPECT_EQ(frame.GetPixel(30, 5), kGreen);   // the first child
    EXPECT_EQ(frame.GetPixel(50, 5), kBlue);    // the later sibling over the first
    EXPECT_EQ(frame.GetPixel(70, 50), kRed);    // below the children
    EXPECT_EQ(frame.GetPixel(10, 110), Color32(0, 0, 0, 255));  // sorting order 10 over 5

    parent->transform()->gameObject()->GetChild(1)->SetAsFirstSibling();
    frame = scene.Render();
    EXPECT_EQ(frame.GetPixel(50, 5), kGreen);
}

TEST(FrameRendererTest, InactiveAndDisabledGraphicsAreNotDrawn) {
    Scene scene;
    auto* hiddenObject = scene.ImageAt("HiddenObject", 0, 0, 10, 10, Color(1, 0, 0, 1));
    auto* disabled = scene.ImageAt("Disabled", 10, 0, 10, 10, Color(1, 0, 0, 1));
    auto* parent = Scene::Rect(scene.canvasObject, "Parent", 20, 0, 20, 20)->gameObject();
    Scene::ImageAt(parent, "UnderInactive", 0, 0, 10, 10, Color(1, 0, 0, 1));
    auto* nested = Scene::Rect(scene.canvasObject, "Nested", 40, 0, 20, 20)->gameObject();
    auto* nestedCanvas = nested->AddComponent<Canvas>();
    Scene::ImageAt(nested, "InNested", 0, 0, 10, 10, Color(1, 0, 0, 1));
    scene.ImageAt("Visible", 60, 0, 10, 10, Color(0, 0, 1, 1));

    Frame before = scene.Render();
    EXPECT_EQ(Count(before, Is(kRed)), 4 * 20 * 20);

    hiddenObject->gameObject()->SetActive(false);
    disabled->SetEnabled(false);
    parent->SetActive(false);
    nestedCanvas->SetEnabled(false);
    Frame after = scene.Render();
    EXPECT_EQ(Count(after, Is(kRed)), 0);
    EXPECT_EQ(Count(after, Is(kBlue)), 20 * 20);

    // An inactive root canvas draws nothing at all.
    scene.canvasObject->SetActive(false);
    EXPECT_EQ(Count(scene.Render(), Inked), 0);
}

TEST(FrameRendererTest, RectMasksClipTheirGraphicsAndNest) {
    Scene scene;
    auto* outer = Scene::Rect(scene.canvasObject, "Outer", 10, 10, 40, 30)->gameObject();
    outer->AddComponent<RectMask2D>();
    Scene::ImageAt(outer, "Wide", -10, -10, 100, 100, Color(1, 0, 0, 1));
    auto* inner = Scene::Rect(outer, "Inner", 20, 0, 40, 10)->gameObject();  // overhangs Outer on the right
    inner->AddComponent<RectMask2D>();
    Scene::ImageAt(inner, "InInner", -50, -50, 200, 200, Color(0, 0, 1, 1));
    auto* unmasked = Scene::ImageAt(outer, "Unmasked", 0, 35, 5, 5, Color(0, 1, 0, 1));
    unmasked->maskable = false;

    Frame frame = scene.Render();
    // Outer: pixels 20..99 x 20..79. Inner: the overlap of both, x 60..99, y 20..39.
    EXPECT_EQ(Count(frame, Is(kBlue)), 40 * 20);
    EXPECT_EQ(Count(frame, 60, 20, 100, 40, Is(kBlue)), 40 * 20);
    EXPECT_EQ(Count(frame, Is(kRed)), 80 * 60 - 40 * 20);
    EXPECT_EQ(Count(frame, 20, 20, 100, 80, Is(kRed)), 80 * 60 - 40 * 20);
    EXPECT_EQ(Count(frame, Is(kGreen)), 10 * 10);  // a graphic that is not maskable ignores the masks

    // A disabled mask no longer clips.
    inner->GetComponent<RectMask2D>()->SetEnabled(false);
    frame = scene.Render();
    EXPECT_EQ(Count(frame, Is(kBlue)), 80 * 60);  // now clipped by Outer alone
}

TEST(FrameRendererTest, TranslucentColoursBlendOverWhatIsBelow) {
    Scene scene;
    scene.ImageAt("White", 0, 0, 50, 20, Color(1, 1, 1, 1));
    scene.ImageAt("HalfBlack", 0, 0, 100, 20, Color(0, 0, 0, 0.5f));
    auto* faded = scene.ImageAt("Faded", 0, 30, 10, 10, Color(1, 0, 0, 1));
    faded->CrossFadeColor(Color(1, 1, 1, 0.25f), 0, true, true);  // the tint multiplies in

    Frame frame = scene.Render();
    EXPECT_TRUE(Near(frame.GetPixel(10, 10), Color32(128, 128, 128, 255)));
    // Over nothing the result keeps its colour, at its own alpha.
    EXPECT_TRUE(Near(frame.GetPixel(150, 10), Color32(0, 0, 0, 128)));
    EXPECT_TRUE(Near(frame.GetPixel(5, 65), Color32(255, 0, 0, 64)));
}

TEST(FrameRendererTest, CameraImageShowsBelowATransparentScreen) {
    Scene scene;
    scene.renderer.cameraFeed = std::make_shared<Engine::Render::SyntheticCameraFeed>();
    scene.ImageAt("Opaque", 0, 0, 50, 60, Color(0, 0, 1, 1));
    scene.ImageAt("SeeThrough", 50, 0, 50, 60, Color(0, 0, 0, 0));

    Frame frame = scene.Render();
    EXPECT_EQ(Count(frame, 0, 0, 100, 120, Is(kBlue)), 100 * 120);
    // The right half shows the camera: opaque, and not one flat colour.
    EXPECT_EQ(Count(frame, 100, 0, 200, 120, [](Color32 p) { return p.a == 255; }), 100 * 120);
    EXPECT_NE(frame.GetPixel(150, 5), frame.GetPixel(150, 115));
    Frame backdrop = Engine::Render::SyntheticCameraFeed::Draw(200, 120);
    EXPECT_EQ(frame.GetPixel(150, 60), backdrop.GetPixel(150, 60));
    EXPECT_EQ(scene.Render(), frame);  // the same pixels every time
}

// A feed that hands out a 2 x 1 image: left half red, right half blue.
struct TwoPixelFeed : Engine::Render::CameraFeed {
    std::shared_ptr<const Engine::Render::Image> Frame(int, int) override {
        auto image = std::make_shared<Engine::Render::Image>(2, 1);
        image->SetPixel(0, 0, kRed);
        image->SetPixel(1, 0, kBlue);
        return image;
    }
};

TEST(FrameRendererTest, CameraImageOfAnotherSizeCoversTheScreen) {
    Scene scene(200, 120);
    scene.renderer.cameraFeed = std::make_shared<TwoPixelFeed>();
    Frame frame = scene.Render();
    // Scaled up to 240 x 120 and centred: the edges are the outer pixels' colours.
    EXPECT_EQ(frame.GetPixel(0, 0), kRed);
    EXPECT_EQ(frame.GetPixel(199, 119), kBlue);
    EXPECT_EQ(Count(frame, [](Color32 p) { return p.a == 255; }), 200 * 120);
}

}  // namespace
