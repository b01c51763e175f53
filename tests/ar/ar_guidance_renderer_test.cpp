/*
 * Checks what the guidance renderer draws for a navigation route: a line on the ground near the
 * camera and a beacon over the target. The fixture sets up an earth whose world axes match north
 * and east, a camera and the renderer, and the tests hand routes to Render and read back the
 * line's points and the beacon. Expected points come from the same projector the renderer uses,
 * filtered by a separate copy of the visibility rule. One test renders a real frame and compares
 * pixels, and the last checks that a navigation session adds the registered renderer itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/collider.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/image.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/ui/screen.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/camera.h"
#include "src/ar/ar_guidance_renderer.h"
#include "src/ar/monument_pulse_animator.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_session_plugins.h"

namespace Pexor::Features::AR {
namespace {

constexpr double Frame = 1.0 / 30.0;
constexpr double Degrees = 3.14159265358979323846 / 180.0;
constexpr double Radius = 6378137.0;
const Data::GeoPoint Origin{55.798, 49.106, 0.0};
// Ground altitude handed to Render. The tests expect world heights to equal altitudes, so the line
// lies at y 60.08 and the camera at 61.45.
constexpr double Ground = 60.0;

// A place the given metres north and east of the origin, as the earth manager measures.
Data::GeoPoint At(double north, double east = 0.0) {
    // Metres divided by the radius give radians, and dividing by Degrees turns those into degrees:
    // 40 m north is about 0.000359 degrees. A degree of longitude is shorter by the cosine of the
    // latitude, about 0.562 here, so 40 m east is about 0.000639 degrees.
    return {Origin.latitude + north / Radius / Degrees,
            Origin.longitude + east / (Radius * std::cos(Origin.latitude * Degrees)) / Degrees, 0.0};
}

// The world origin at the route's origin (world x east, y up, z north), the
// camera 1.45 m above the ground there looking north, and the renderer on the
// session's object, as the session controller adds it.
class GuidanceScene : public ::testing::Test {
protected:
    void SetUp() override {
        earth = Engine::GameObject::Create("AR")->AddComponent<Engine::XR::AREarthManager>();
        Engine::XR::GeospatialPose origin;
        origin.latitude = Origin.latitude;
        origin.longitude = Origin.longitude;
        earth->SetWorldOrigin(origin);
        auto* cameraObject = Engine::GameObject::Create("Camera");
        cameraObject->transform()->localPosition = Engine::Vector3(0, static_cast<float>(Ground + 1.45), 0);
        camera = cameraObject->AddComponent<Engine::Camera>();
        // The renderer looks for a main camera first, and one test removes this camera to reach
        // the fallback.
        camera->tag = Engine::Camera::MainCameraTag;
        session = Engine::GameObject::Create("Navigation");
        renderer = session->AddComponent<ArGuidanceRenderer>();
    }
    // One test unregisters all shaders, which is state shared by the whole process. Without this,
    // later tests would find no shader for their materials.
    void TearDown() override { Engine::Render::Shader::RestoreBuiltIns(); }

    // Needs at least one point, because the target is taken from the last one. A route without
    // points is made by clearing the list afterwards.
    static Navigation::NavigationRoute Route(std::vector<Data::GeoPoint> points, std::string targetId = "tower") {
        Navigation::NavigationRoute route;
        // Copied rather than moved, since points is read again for the target below.
        route.polylinePoints = points;
        route.target.pointId = std::move(targetId);
        route.target.geo = points.back();
        return route;
    }

    // The route is only lent for the call: tests pass temporaries that are gone when the statement
    // ends, so the renderer must not be expected to read the pointer later.
    void Render(const Navigation::NavigationRoute& route) { renderer->Render(&route, earth, Ground); }

    // Valid only after a first Render, because RouteLine is null until then.
    std::vector<Engine::Vector3> LinePoints() const { return renderer->RouteLine()->positions(); }

    // The world positions of the route's samples on the ground, as the renderer gets them.
    std::vector<Engine::Vector3> GroundSamples(const std::vector<Data::GeoPoint>& points) const {
        using Navigation::NavigationRouteProjector;
        // The 4 m spacing must match the renderer's own, or the expected points would not line up.
        // A 40 m route gives samples at 0, 4, up to 40 m, which is 11.
        return NavigationRouteProjector::ProjectToMaeloWorld(NavigationRouteProjector::SamplePolyline(points, 4.0f),
                                                             earth, Ground);
    }

    // The samples a camera at `eye` looking along +z (or -z) sees: within 26 m
    // horizontally and at most 1.5 m behind it.
    static std::vector<Engine::Vector3> Seen(const std::vector<Engine::Vector3>& samples, Engine::Vector3 eye,
                                             float facing = 1.0f) {
        std::vector<Engine::Vector3> seen;
        for (const auto& s : samples) {
            const float dx = s.x - eye.x, dz = s.z - eye.z;
            // The distance ignores height, so the camera's 1.45 m above the ground doesn't shorten
            // the reach. For a camera at the origin a sample at 24 m stays and one at 28 m goes.
            // Kept samples are raised by the line's 8 cm.
            if (std::sqrt(dx * dx + dz * dz) <= 26.0f && dz * facing >= -1.5f)
                seen.push_back(s + Engine::Vector3(0, 0.08f, 0));
        }
        return seen;
    }

    static void ExpectSame(const std::vector<Engine::Vector3>& actual, const std::vector<Engine::Vector3>& expected) {
        // A fatal check, so that the loop below can't index past the shorter list. It leaves only
        // this helper, and the calling test goes on.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t k = 0; k < actual.size(); ++k) EXPECT_LT(glm::length(actual[k] - expected[k]), 1e-4f) << k;
    }

    Engine::Ref<Engine::XR::AREarthManager> earth;
    Engine::Camera* camera = nullptr;
    Engine::GameObject* session = nullptr;
    ArGuidanceRenderer* renderer = nullptr;
};

TEST_F(GuidanceScene, DrawsTheNearPartOfTheRouteOnTheGroundAndTheBeaconAboveTheTarget) {
    Render(Route({At(0), At(40)}));

    auto* line = renderer->RouteLine();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->enabled());
    // Samples every 4 m; those within 26 m of the camera, 8 cm above the ground.
    const auto samples = GroundSamples({At(0), At(40)});
    ASSERT_EQ(samples.size(), 11u);
    const auto points = LinePoints();
    // The samples at 0, 4, 8, 12, 16, 20 and 24 m; the next one, at 28 m, is past the 26 m limit.
    EXPECT_EQ(points.size(), 7u);
    ExpectSame(points, Seen(samples, camera->transform()->position()));
    for (const auto& point : points) EXPECT_NEAR(point.y, Ground + 0.08, 1e-4);
    EXPECT_FLOAT_EQ(line->widthMultiplier, 0.22f);

    Engine::GameObject* beacon = renderer->TargetBeacon();
    ASSERT_NE(beacon, nullptr);
    EXPECT_TRUE(beacon->activeSelf());
    // Read before a frame has run, so this is the place Render chose, without any bobbing.
    const Engine::Vector3 p = beacon->transform()->position();
    EXPECT_NEAR(p.y, Ground + 2.2, 1e-4);
    EXPECT_NEAR(p.z, 40.0f, 1e-2f);
    EXPECT_EQ(beacon->transform()->localScale, Engine::Vector3(0.45f, 0.45f, 0.45f));

    // Between ticks it bobs 0.2 m about where it was put: 2.0 to 2.4 m above the ground.
    float low = 100, high = 0;
    // 150 frames of a thirtieth of a second make 5 s, enough for the bob to come within 2 mm of
    // both its ends.
    for (int i = 0; i < 150; ++i) {
        Engine::Runtime::Step(Frame);
        const float y = beacon->transform()->position().y;
        low = std::min(low, y);
        high = std::max(high, y);
        EXPECT_NEAR(beacon->transform()->position().z, 40.0f, 1e-2f);
    }
    EXPECT_NEAR(low, Ground + 2.0, 2e-3);
    EXPECT_NEAR(high, Ground + 2.4, 2e-3);
    // A new tick with a moved target: it bobs about the new place.
    Render(Route({At(0), At(30, 5)}));
    Engine::Runtime::Step(Frame);
    EXPECT_NEAR(beacon->transform()->position().x, 5.0f, 1e-2f);
    EXPECT_NEAR(beacon->transform()->position().z, 30.0f, 1e-2f);
    // The phase of the bob is not known here, so the tolerance spans its whole 0.2 m swing.
    EXPECT_NEAR(beacon->transform()->position().y, Ground + 2.2, 0.2 + 1e-3);
}

TEST_F(GuidanceScene, MakesItsObjectsOnceWithTheirLookAndKeepsThem) {
    Render(Route({At(0), At(40)}));
    Engine::GameObject* root = session->FindChild("NavigationGuidanceRoot");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(renderer->WorldRoot(), root);
    auto* line = renderer->RouteLine();
    EXPECT_EQ(line->gameObject()->name, "RouteGroundLine");
    EXPECT_EQ(line->gameObject()->parent(), root);
    EXPECT_TRUE(line->useWorldSpace);
    EXPECT_EQ(line->textureMode, Engine::Render::LineTextureMode::Tile);
    EXPECT_EQ(line->alignment, Engine::Render::LineAlignment::View);
    EXPECT_EQ(line->numCapVertices, 8);
    EXPECT_EQ(line->numCornerVertices, 6);
    EXPECT_EQ(line->sharedMaterial(), renderer->RouteMaterial());
    EXPECT_EQ(renderer->RouteMaterial()->color(), Engine::UI::Color::White());
    EXPECT_EQ(line->ColorAt(0.5f), Engine::UI::Color(0.99f, 0.77f, 0.16f, 1));
    // Faded in over the first and out over the last 12 %.
    EXPECT_NEAR(line->ColorAt(0).a, 0.15f, 1e-6f);
    // Halfway through the 12 % fade the alpha is halfway between 0.15 and 1: 0.15 + 0.85 / 2 =
    // 0.575.
    EXPECT_NEAR(line->ColorAt(0.06f).a, 0.575f, 1e-5f);
    EXPECT_NEAR(line->ColorAt(0.5f).a, 1.0f, 1e-6f);
    EXPECT_NEAR(line->ColorAt(1).a, 0.15f, 1e-6f);

    Engine::GameObject* beacon = renderer->TargetBeacon();
    EXPECT_EQ(beacon->name, "NavigationTargetBeacon");
    EXPECT_EQ(beacon->parent(), root);
    EXPECT_NE(beacon->GetComponent<MonumentPulseAnimator>(), nullptr);
    EXPECT_EQ(beacon->GetComponent<Engine::Render::MeshRenderer>()->sharedMaterial(), renderer->TargetMaterial());
    EXPECT_EQ(renderer->TargetMaterial()->color(), Engine::UI::Color(1, 0.28f, 0.34f, 1));
    // The collider is looked for only after a frame, which leaves time for a removal that takes
    // effect at the frame's end.
    Engine::Runtime::Step(Frame);
    EXPECT_EQ(beacon->GetComponent<Engine::Render::Collider>(), nullptr);

    Render(Route({At(0), At(20)}));
    EXPECT_EQ(renderer->RouteLine(), line);
    EXPECT_EQ(renderer->TargetBeacon(), beacon);
    // One line and one beacon: a second Render must reuse them, or objects would pile up with each
    // tick.
    EXPECT_EQ(root->childCount(), 2u);
}

TEST_F(GuidanceScene, TheLineShowsTheRouteColourAndTheBeaconItsOwn) {
    // A 400 x 400 view, 60 degrees high: a place z metres ahead and h metres
    // above the eye lands in column 200, row 200 - 200 h / (z tan 30).
    Engine::UI::Screen::SetResolution(400, 400);
    Engine::Render::FrameRenderer frames(nullptr);
    // At 24 m the whole route is within reach, so the line's fades lie at known places: 12 % of 24
    // m is 2.88 m, and the samples at 4 m and 20 m are clear of both.
    Render(Route({At(0), At(24)}));
    const Engine::Render::Image frame = frames.Render();
    const auto rowAt = [](double z, double h) { return static_cast<int>(200 - 200 * h / (z * std::tan(30 * Degrees))); };

    // The line, 1.37 m below the eye, runs 0 to 24 m ahead with its sample
    // points 4 m apart; from 4 to 20 m it lies between the fades at its ends,
    // unlit and opaque: exactly the route colour.
    const Engine::UI::Color32 yellow = ArGuidanceRenderer::RouteColor.ToColor32();
    // The components are rounded, not cut off: 0.16 * 255 = 40.8 becomes 41, and 0.99 * 255 =
    // 252.45 becomes 252.
    EXPECT_EQ(yellow, Engine::UI::Color32(252, 196, 41, 255));
    for (double z : {5.0, 10.0, 18.0}) {
        SCOPED_TRACE(z);
        EXPECT_EQ(frame.GetPixel(200, rowAt(z, -1.37)), yellow);
    }
    // The beacon over the target, 0.75 m above the eye, keeps its material's red.
    EXPECT_EQ(frame.GetPixel(200, rowAt(24, 0.75)), ArGuidanceRenderer::TargetColor.ToColor32());
}

TEST_F(GuidanceScene, FarRoutesShowTheirNearestForwardSegment) {
    Render(Route({At(40), At(80)}));
    const auto samples = GroundSamples({At(40), At(80)});
    // The nearest sample is 40 m away, past the 26 m reach, so no point passes the usual filter.
    // The line then falls back to one segment, here from 40 to 44 m.
    ExpectSame(LinePoints(), {samples[0] + Engine::Vector3(0, 0.08f, 0), samples[1] + Engine::Vector3(0, 0.08f, 0)});
}

TEST_F(GuidanceScene, TheNearestSegmentMayHaveOneEndBehindTheCamera) {
    // Far to the side: no sample within 26 m; the pair across the camera's plane is nearest.
    Render(Route({At(-30, 40), At(30, 40)}));
    const auto samples = GroundSamples({At(-30, 40), At(30, 40)});
    // Ends at the last sample south of the camera. The 60 m route has samples at about z -30, -26,
    // up to -2, then 2, so the pair is -2 and 2, each about 40 m away.
    std::size_t first = 0;
    while (first + 1 < samples.size() && samples[first + 1].z < 0) ++first;
    ExpectSame(LinePoints(),
               {samples[first] + Engine::Vector3(0, 0.08f, 0), samples[first + 1] + Engine::Vector3(0, 0.08f, 0)});
    EXPECT_LT(LinePoints()[0].z, 0.0f);
}

TEST_F(GuidanceScene, RoutesBehindTheCameraDrawNoLineButTheBeacon) {
    // Draws a visible line first, so that the checks prove the second Render removes it and not
    // merely that none was made.
    Render(Route({At(0), At(20)}));
    Render(Route({At(-30), At(-60)}));
    EXPECT_FALSE(renderer->RouteLine()->enabled());
    EXPECT_EQ(renderer->RouteLine()->positionCount(), 0);
    ASSERT_NE(renderer->TargetBeacon(), nullptr);
    EXPECT_TRUE(renderer->TargetBeacon()->activeSelf());
    // The beacon follows the target wherever it is: neither the 26 m reach nor the camera's
    // direction applies to it.
    EXPECT_NEAR(renderer->TargetBeacon()->transform()->position().z, -60.0f, 1e-2f);
}

TEST_F(GuidanceScene, SamplesSlightlyBehindTheCameraStillCount) {
    // 1.2 m behind is within the 1.5 m tolerance, 1.8 m behind is not.
    Render(Route({At(-1.2), At(10)}));
    EXPECT_NEAR(LinePoints().front().z, GroundSamples({At(-1.2), At(10)}).front().z, 1e-4f);
    EXPECT_LT(LinePoints().front().z, -1.0f);
    // The first sample is now dropped, so the line starts at the next one, about -1.8 + 4 = 2.2 m
    // ahead.
    Render(Route({At(-1.8), At(10)}));
    EXPECT_GT(LinePoints().front().z, 0.0f);
}

TEST_F(GuidanceScene, ASinglePointRouteDrawsAZeroLengthLine) {
    Render(Route({At(10)}));
    const auto points = LinePoints();
    // The lone sample is doubled, because a line needs two ends. The result is enabled but has no
    // length.
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], points[1]);
    EXPECT_TRUE(renderer->RouteLine()->enabled());
}

TEST_F(GuidanceScene, ARouteWithoutATargetHidesTheBeacon) {
    Render(Route({At(0), At(20)}));
    // The empty point id alone hides the beacon; the target's coordinates are still filled in by
    // Route.
    Render(Route({At(0), At(20)}, ""));
    EXPECT_TRUE(renderer->RouteLine()->enabled());
    EXPECT_FALSE(renderer->TargetBeacon()->activeSelf());
}

TEST_F(GuidanceScene, ClearHidesWhatRenderDrewAndBeforeThatDoesNothing) {
    renderer->Clear();
    EXPECT_EQ(renderer->RouteLine(), nullptr);
    // Objects are made by the first Render that draws, so Clear must cope with having none and
    // must not create them.
    EXPECT_EQ(session->childCount(), 0u);

    Render(Route({At(0), At(20)}));
    renderer->Clear();
    EXPECT_FALSE(renderer->RouteLine()->enabled());
    EXPECT_EQ(renderer->RouteLine()->positionCount(), 0);
    EXPECT_FALSE(renderer->TargetBeacon()->activeSelf());
    // Clear only hides, so a later Render has to switch the beacon on again.
    Render(Route({At(0), At(20)}));
    EXPECT_TRUE(renderer->TargetBeacon()->activeSelf());
}

TEST_F(GuidanceScene, WithoutARouteEarthOrCameraRenderClears) {
    Render(Route({At(0), At(20)}));
    renderer->Render(nullptr, earth, Ground);
    EXPECT_FALSE(renderer->RouteLine()->enabled());
    EXPECT_FALSE(renderer->TargetBeacon()->activeSelf());

    // Draws again before the next case, or the beacon would still be hidden from the one above.
    Render(Route({At(0), At(20)}));
    const auto route = Route({At(0), At(20)});
    renderer->Render(&route, Engine::Ref<Engine::XR::AREarthManager>(), Ground);
    EXPECT_FALSE(renderer->TargetBeacon()->activeSelf());

    Navigation::NavigationRoute empty = Route({At(0)});
    // Clearing after the route is built keeps a valid target, so it is the missing points that are
    // tested here.
    empty.polylinePoints.clear();
    Render(Route({At(0), At(20)}));
    Render(empty);
    EXPECT_FALSE(renderer->RouteLine()->enabled());
}

TEST_F(GuidanceScene, WithoutAMainCameraTheARCamerasIsUsed) {
    // Destroyed at once, because no frame runs before Render and a deferred removal would leave
    // the main camera to be found.
    Engine::Object::DestroyImmediate(camera->gameObject());
    auto* arCamera = Engine::GameObject::Create("AR Camera");
    arCamera->AddComponent<Engine::XR::ARCameraManager>();
    arCamera->AddComponent<Engine::Camera>();
    arCamera->transform()->localPosition = Engine::Vector3(0, static_cast<float>(Ground + 1.45), 50);
    // Turned to face south, so that the filter must follow the camera's direction and not the
    // world's north.
    arCamera->transform()->SetLocalEulerAngles({0, 180, 0});  // looking south
    Render(Route({At(0), At(100)}));
    EXPECT_EQ(renderer->CameraTransform(), arCamera->transform());
    // In front of a camera 50 m north looking south.
    ExpectSame(LinePoints(), Seen(GroundSamples({At(0), At(100)}), arCamera->transform()->position(), -1.0f));
    // Keeps the comparison above from passing on two nearly empty lists. From z 50 facing south
    // the samples from 24 to 48 m count, which is 7; the one at 52 m is 2 m behind.
    EXPECT_GT(LinePoints().size(), 5u);
}

TEST_F(GuidanceScene, WithoutShadersBothMaterialErrorsComeAtEveryRender) {
    Engine::Render::Shader::UnregisterAll();
    Engine::LogCapture log;
    Render(Route({At(0), At(20)}));
    // Two materials fail in each of two renders, which gives the four errors. A material that
    // could not be made is tried again at the next Render.
    Render(Route({At(0), At(20)}));
    EXPECT_EQ(log.Lines(Engine::LogType::Error),
              std::vector<std::string>(4, "[Pexor] No runtime shader found for AR guidance materials."));
    ASSERT_NE(renderer->RouteLine(), nullptr);
    EXPECT_TRUE(renderer->RouteLine()->enabled());
    // Guidance goes on without materials: the line and the beacon are still made, and the line
    // simply has none assigned.
    EXPECT_EQ(renderer->RouteLine()->sharedMaterial(), nullptr);
    ASSERT_NE(renderer->TargetBeacon(), nullptr);
}

TEST(GuidancePlugin, TheSessionAddsTheRegisteredRenderer) {
    // Must come before the controller is added, since no frame runs before the renderer is looked
    // up on the object.
    Navigation::NavigationSessionPlugins::RegisterGuidanceRenderer<ArGuidanceRenderer>();
    auto* object = Engine::GameObject::Create("Navigation");
    auto* controller = object->AddComponent<Navigation::NavigationSessionController>();
    auto* added = object->GetComponent<ArGuidanceRenderer>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(controller->guidanceRenderer.Get(), added);
    // The registration outlives this test's objects, so it is cleared to keep it from reaching
    // sessions in other tests.
    Navigation::NavigationSessionPlugins::Clear();
}

}  // namespace
}  // namespace Pexor::Features::AR
