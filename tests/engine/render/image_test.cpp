/*
 * Checks that an image survives PNG encoding and decoding, in memory and through a file, and that
 * bad input or an impossible write is reported as failure. Sample supplies the small reference
 * picture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/render/image.h"
#include "engine/render/synthetic_camera_feed.h"
#include "render_test_scene.h"
#include "support/scratch_dir.h"

using namespace RenderTest;


namespace {

// Width and height differ so that swapped axes would show. Low alphas are deliberate test values:
// (200, 100, 50, 0) would lose its colour if pixels were stored premultiplied. Pixel (1, 1) keeps
// its initial value.
Frame Sample() {
    Frame image(3, 2);
    image.SetPixel(0, 0, Color32(255, 0, 0, 255));
    image.SetPixel(1, 0, Color32(0, 255, 0, 128));
    image.SetPixel(2, 0, Color32(1, 2, 3, 4));
    image.SetPixel(0, 1, Color32(200, 100, 50, 0));
    image.SetPixel(2, 1, Color32(255, 255, 255, 255));
    return image;
}

using TempDir = Pexor::Tests::ScratchDir;

TEST(ImageTest, PngRoundTripKeepsEveryPixel) {
    const Frame sample = Sample();
    auto decoded = Frame::DecodePng(sample.EncodePng());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, sample);

    // A rendered frame, through a file.
    Scene scene(120, 80);
    scene.renderer.cameraFeed = std::make_shared<Engine::Render::SyntheticCameraFeed>();
    scene.ImageAt("Half", 0, 0, 30, 40, Color(0.2f, 0.4f, 0.9f, 0.6f));
    const Frame frame = scene.Render();
    TempDir dir;
    ASSERT_TRUE(frame.WritePng(dir.path() / "frame.png"));
    auto read = Frame::ReadPng(dir.path() / "frame.png");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, frame);
}

TEST(ImageTest, BadInputReadsAsNothing) {
    TempDir dir;
    std::vector<std::uint8_t> png = Sample().EncodePng();
    EXPECT_FALSE(Frame::DecodePng({}));
    EXPECT_FALSE(Frame::DecodePng(std::vector<std::uint8_t>{'n', 'o', 't', ' ', 'p', 'n', 'g'}));
    // The first half still begins like a real PNG, so the decoder must notice the missing rest.
    EXPECT_FALSE(Frame::DecodePng(std::span(png).first(png.size() / 2)));  // cut short
    EXPECT_FALSE(Frame::ReadPng(dir.path() / "missing.png"));
    EXPECT_FALSE(Frame().WritePng(dir.path() / "empty.png"));
    // WritePng does not create missing parent folders.
    EXPECT_FALSE(Sample().WritePng(dir.path() / "no" / "such" / "folder.png"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "empty.png"));
}

TEST(ImageTest, PixelsOutsideTheImageAreTransparent) {
    Frame image = Sample();
    EXPECT_EQ(image.GetPixel(-1, 0), Color32());
    EXPECT_EQ(image.GetPixel(3, 0), Color32());
    // With a height of 2 the valid rows are 0 and 1, so this is one past the end.
    image.SetPixel(0, 2, Color32(9, 9, 9, 9));  // ignored
    EXPECT_EQ(image, Sample());
    EXPECT_TRUE(Frame(-4, 5).empty());
}

}  // namespace
