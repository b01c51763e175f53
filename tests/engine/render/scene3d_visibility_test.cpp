#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/mesh_filter.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/synthetic_camera_feed.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "scene3d_test_scene.h"

using namespace Scene3dTest;
using Engine::Render::MeshFilter;
using Engine::Render::MeshRenderer;

namespace {

constexpr Color32 kMagenta(255, 0, 255, 255);

// The red unit cube 3 m ahead covers pixels 90..109 x 40..59 of the 200 x 100 screen.
struct VisibilityCase {
    std::string name;
    std::function<void(Scene&, GameObject* cube)> change;
    int redPixels;
    int magentaPixels;
};

TEST(Scene3dVisibilityTest, OnlyEnabledRenderersOfActiveObjectsWithAShaderDraw) {
    const std::vector<VisibilityCase> cases = {
        {"Visible", [](Scene&, GameObject*) {}, 400, 0},
        {"RendererDisabled",
         [](Scene&, GameObject* cube) { cube->GetComponent<MeshRenderer>()->SetEnabled(false); }, 0, 0},
        {"ObjectInactive", [](Scene&, GameObject* cube) { cube->SetActive(false); }, 0, 0},
        {"ParentInactive",
         [](Scene&, GameObject* cube) {
             GameObject* parent = GameObject::Create("Parent");
             cube->SetParent(parent, true);
             parent->SetActive(false);
         },
         0, 0},
        {"NoMesh", [](Scene&, GameObject* cube) { cube->GetComponent<MeshFilter>()->sharedMesh = nullptr; },
         0, 0},
        {"MaterialWithoutShader",
         [](Scene&, GameObject* cube) {
             cube->GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>(nullptr));
         },
         0, 0},
        {"NoMaterial",
         [](Scene&, GameObject* cube) { cube->GetComponent<MeshRenderer>()->sharedMaterials.clear(); }, 0,
         400},
        {"MaterialDestroyed",
         [](Scene&, GameObject* cube) { cube->GetComponent<MeshRenderer>()->sharedMaterial()->Destroy(); }, 0,
         400},
        {"NoMainCamera", [](Scene& scene, GameObject*) { scene.camera->tag = ""; }, 0, 0},
        {"CameraDisabled", [](Scene& scene, GameObject*) { scene.camera->SetEnabled(false); }, 0, 0},
    };
    for (const VisibilityCase& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Runtime::Reset();
        Scene scene;
        GameObject* cube = Scene::Cube({0, 0, 3}, 1, Color(1, 0, 0, 1));
        c.change(scene, cube);
        const Frame frame = scene.Render();
        EXPECT_EQ(Count(frame, Is(kRed)), c.redPixels);
        EXPECT_EQ(Count(frame, Is(kMagenta)), c.magentaPixels);
        EXPECT_EQ(Count(frame, Inked), c.redPixels + c.magentaPixels);
    }
}

TEST(Scene3dVisibilityTest, SubMeshesDrawWithTheirOwnMaterials) {
    // A cube whose six faces are split in two sub-meshes: the first three
    // faces red, the other three blue. From straight ahead only the face
    // towards the camera (z = -0.5) shows, in the colour of its sub-mesh.
    Scene scene;
    GameObject* cube = Scene::Cube({0, 0, 3}, 1, Color(1, 0, 0, 1));
    auto mesh = std::make_shared<Engine::Render::Mesh>(*cube->GetComponent<MeshFilter>()->sharedMesh);
    mesh->subMeshes = {{0, 18}, {18, 18}};
    cube->GetComponent<MeshFilter>()->sharedMesh = mesh;
    auto* renderer = cube->GetComponent<MeshRenderer>();
    renderer->sharedMaterials = {Scene::Unlit(Color(1, 0, 0, 1)), Scene::Unlit(Color(0, 0, 1, 1))};
    // The face towards the camera is the sixth (normal -z), in the second sub-mesh.
    Frame frame = scene.Render();
    EXPECT_EQ(Count(frame, Is(kBlue)), 400);
    // A sub-mesh without a material is not drawn (and through the missing
    // face the red faces show only their backs, which are not drawn).
    renderer->sharedMaterials.resize(1);
    frame = scene.Render();
    EXPECT_EQ(Count(frame, Inked), 0);
}

TEST(Scene3dVisibilityTest, SkinnedMeshesDrawInTheirRestPose) {
    Scene scene;
    GameObject* object = GameObject::Create("Skinned");
    object->transform()->localPosition = {0, 0, 3};
    auto* skinned = object->AddComponent<Engine::Render::SkinnedMeshRenderer>();
    skinned->sharedMesh = Engine::Render::Primitives::SharedMesh(Engine::Render::PrimitiveType::Cube);
    skinned->SetSharedMaterial(Scene::Unlit(Color(0, 1, 0, 1)));
    EXPECT_EQ(Count(scene.Render(), 90, 40, 110, 60, Is(kGreen)), 400);
}

TEST(Scene3dVisibilityTest, SceneLiesOverTheCameraImageAndUnderTheCanvases) {
    Scene scene;
    scene.renderer.cameraFeed = std::make_shared<Engine::Render::SyntheticCameraFeed>();
    Scene::Cube({0, 0, 3}, 1, Color(1, 0, 0, 1));
    // A canvas image over the cube's left half: pixels 90..99 x 40..59.
    GameObject* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<UI::Canvas>();
    auto* rect = GameObject::Create("Cover", canvasObject)->AddComponent<UI::RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->anchoredPosition = {90, -40};
    rect->sizeDelta = {10, 20};
    rect->gameObject()->AddComponent<UI::Image>()->color = Color(0, 1, 0, 1);

    const Frame frame = scene.Render();
    const Frame backdrop = Engine::Render::SyntheticCameraFeed::Draw(200, 100);
    EXPECT_EQ(Count(frame, 90, 40, 100, 60, Is(kGreen)), 200);
    EXPECT_EQ(Count(frame, 100, 40, 110, 60, Is(kRed)), 200);
    int backdropPixels = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (!(x >= 90 && x < 110 && y >= 40 && y < 60) && frame.GetPixel(x, y) == backdrop.GetPixel(x, y))
                ++backdropPixels;
    EXPECT_EQ(backdropPixels, 200 * 100 - 400);
}

TEST(Scene3dVisibilityTest, TranslucentSurfacesBlendOverWhatIsBehind) {
    Scene scene;
    Scene::Cube({0, 0, 6}, 4, Color(0, 0, 1, 1));  // opaque blue wall behind, x 75..124
    auto glass = Scene::Unlit(Color(1, 0, 0, 0.5f));
    glass->SetFloat("_Surface", 1);
    // Made after the wall, nearer: blended over it, and over nothing beside it.
    Scene::Shape(Engine::Render::PrimitiveType::Quad, {0, 0, 2}, 4, glass);  // x 50..149 at z 2
    const Frame frame = scene.Render();
    EXPECT_TRUE(Near(frame.GetPixel(100, 50), Color32(128, 0, 127, 255)));
    EXPECT_TRUE(Near(frame.GetPixel(60, 50), Color32(255, 0, 0, 128)));
    // Translucent surfaces do not hide what lies behind them: the wall made after the glass shows through
    // too.
    Engine::Runtime::Reset();
    Scene again;
    Scene::Shape(Engine::Render::PrimitiveType::Quad, {0, 0, 2}, 4, glass);
    Scene::Cube({0, 0, 6}, 4, Color(0, 0, 1, 1));
    EXPECT_TRUE(Near(again.Render().GetPixel(100, 50), Color32(128, 0, 127, 255)));
}

}  // namespace
