/*
 * Checks the debug overlay, which gathers log lines as they are written and draws them with the AR
 * state as one text box. A test adds the overlay to a scene, logs or changes something, steps one
 * frame and reads the box back from the GUI commands. Capturing needs no frame, so some tests read
 * CapturedLogs right after logging. Selected route, resource root, screen size and runtime are
 * global, and the fixture sets or clears them around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/gui/gui.h"
#include "engine/gui/input.h"
#include "engine/io/resources.h"
#include "engine/ui/screen.h"
#include "engine/xr/ar_camera_background.h"
#include "engine/xr/ar_camera_manager.h"
#include "engine/xr/ar_earth_manager.h"
#include "engine/xr/ar_geospatial_extension.h"
#include "engine/xr/ar_session.h"
#include "engine/xr/camera.h"
#include "src/ar/ar_runtime_debug_hud.h"
#include "src/ar/geospatial_route_spawner.h"
#include "src/catalog/route_selection_state.h"
#include "src/navigation/navigation_session_controller.h"

namespace Pexor::Features::AR {
namespace {

constexpr double Frame = 0.1;

class DebugHud : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/ar_content");
        Routes::RouteSelectionState::ResetForTests();
        // The expected box rectangle and the font size of 16 both depend on this resolution.
        Engine::UI::Screen::SetResolution(1080, 2400);
    }
    void TearDown() override {
        // The scene goes first, so no live component sees the route selection and resource root
        // change under it.
        Engine::Runtime::Reset();
        Routes::RouteSelectionState::ResetForTests();
        Engine::Resources::SetRoot({});
    }

    ArRuntimeDebugHud* AddHud() { return Engine::GameObject::Create("App")->AddComponent<ArRuntimeDebugHud>(); }

    // The box drawn in the last frame, if any.
    static std::optional<Engine::Gui::GUICommand> Box() {
        // Takes the first box and ignores other commands. It gives nothing when the overlay is
        // hidden or no frame has been drawn.
        for (const auto& command : Engine::Gui::GUI::Commands())
            if (command.kind == Engine::Gui::GUICommand::Kind::Box) return command;
        return std::nullopt;
    }

    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        // Only text closed by a line break counts as a line: "a\nb\n" gives two lines, "a\nb" only
        // the first. The overlay ends each line with a break, so nothing is lost, and an empty
        // line comes out as an empty string.
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    // Compares whole lines, so "Visible models: 0" is not satisfied by a longer line that merely
    // contains it.
    static bool HasLine(const std::string& text, const std::string& line) {
        const auto lines = Lines(text);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    Engine::LogCapture log;
};

TEST_F(DebugHud, AnEmptySceneGivesTheBaseLines) {
    AddHud();
    Engine::Runtime::Step(Frame);
    const auto box = Box();
    ASSERT_TRUE(box.has_value());
    // The full text is compared, which fixes the order of the lines too. A new line in the overlay
    // has to be added here at its place.
    EXPECT_EQ(box->text,
              "Pexor debug\n"
              "Graphics API: Software\n"
              "Selected route: kazan-20-kremlin\n"
              "ARSession state: None\n"
              "CameraManager: missing\n"
              "CameraBackground: off\n"
              "Geospatial extension: missing\n"
              "EarthManager: missing\n"
              "LocationService: Stopped\n"
              "Camera permission: missing\n"
              "Location permission: missing\n"
              "Logs:\n");
    // A margin of 12 on either side leaves a width of 1080 - 24 = 1056. The height is 0.34 x 2400
    // = 816.
    EXPECT_EQ(box->rect, Engine::UI::Rect(12, 12, 1080 - 24, 0.34f * 2400));
    EXPECT_EQ(box->style.fontSize, 16);
    EXPECT_EQ(box->style.alignment, Engine::UI::TextAnchor::UpperLeft);
    EXPECT_TRUE(box->style.wordWrap);
    EXPECT_EQ(box->style.textColor, Engine::UI::Color::White());
}

TEST_F(DebugHud, FontSizeFollowsTheScreenWidthRoundedToEvenAndClamped) {
    // The sizes agree with width / 64, with halves going to the even neighbour and limits of 12
    // and 16. 800 gives 12.5 and so 12, 864 gives 13.5 and so 14, 928 gives 14.5 and also 14. 1080
    // gives 16.875, which the upper limit holds at 16.
    const std::pair<int, int> cases[] = {{1080, 16}, {720, 12}, {800, 12}, {928, 14}, {864, 14}, {2000, 16}, {100, 12}};
    for (const auto& [width, size] : cases) EXPECT_EQ(ArRuntimeDebugHud::FontSizeForScreenWidth(width), size) << width;
}

TEST_F(DebugHud, CapturesWarningsErrorsAndMarkedInfoLines) {
    auto* hud = AddHud();
    Engine::Log::Info("[Pexor API] Map tile ready: 15/19800/10200");
    Engine::Log::Info("[Pexor] Starting location service.");
    Engine::Log::Info("   ");
    Engine::Log::Info("[Pexor] Navigation status: Arrived - Gate");
    Engine::Log::Warning("[Pexor] Model 'x' was not found in Resources. Using placeholder.");
    Engine::Log::Error("boom");
    // Two of the five bracketed lines are info with a marker and one is a warning. The location
    // line has the "[Pexor]" prefix but no marker, so the prefix alone is not enough. The blank
    // info line is dropped as well.
    EXPECT_EQ(hud->CapturedLogs(),
              (std::deque<std::string>{"[Log] [Pexor API] Map tile ready: 15/19800/10200",
                                       "[Log] [Pexor] Navigation status: Arrived - Gate",
                                       "[Warning] [Pexor] Model 'x' was not found in Resources. Using placeholder.",
                                       "[Error] boom"}));
    // The flag is consulted when a line arrives, so it does not bring back lines skipped earlier.
    hud->showVerboseInfoLogs = true;
    Engine::Log::Info("[Pexor] Starting location service.");
    EXPECT_EQ(hud->CapturedLogs().back(), "[Log] [Pexor] Starting location service.");
    // Markers are matched as they are written.
    hud->showVerboseInfoLogs = false;
    EXPECT_FALSE(hud->ShouldShowLog("[pexor api] tile", Engine::LogType::Info));
    // A blank message is refused only as info; a warning gets through whatever its text.
    EXPECT_TRUE(hud->ShouldShowLog("   ", Engine::LogType::Warning));
}

TEST_F(DebugHud, LongLinesAreCutAndOnly24Kept) {
    auto* hud = AddHud();
    Engine::Log::Warning(std::string(300, 'w'));
    // The limit of 180 applies to the message alone, and the level in front comes on top of it.
    EXPECT_EQ(hud->CapturedLogs().front(), "[Warning] " + std::string(180, 'w'));
    // Cyrillic letters are two bytes each; a cut never splits one.
    std::string russian;
    for (int i = 0; i < 200; ++i) russian += "ж";
    Engine::Log::Warning(russian);
    // The limit counts letters, not bytes: 200 letters are 400 bytes, and the 180 that stay are
    // 360 bytes.
    EXPECT_EQ(hud->CapturedLogs().back(), "[Warning] " + russian.substr(0, 360));

    // With the two warnings above this makes 25 lines, one more than the overlay keeps.
    for (int i = 0; i < 23; ++i) Engine::Log::Warning("line " + std::to_string(i));
    ASSERT_EQ(hud->CapturedLogs().size(), 24u);
    EXPECT_EQ(hud->CapturedLogs().front(), "[Warning] " + russian.substr(0, 360));  // the 25th dropped the first
    Engine::Runtime::Step(Frame);
    const auto lines = Lines(Box()->text);
    const auto logs = std::find(lines.begin(), lines.end(), "Logs:");
    ASSERT_NE(logs, lines.end());
    // Subtracting 1 leaves out the "Logs:" heading itself, so this is the number of log lines
    // drawn below it.
    EXPECT_EQ(lines.end() - logs - 1, 24);
    EXPECT_EQ(lines.back(), "[Warning] line 22");
}

TEST_F(DebugHud, ShowsTheARObjectsTrackingAndTheSessions) {
    auto* sessionObject = Engine::GameObject::Create("AR Session");
    sessionObject->AddComponent<Engine::XR::ARSession>();
    sessionObject->AddComponent<Engine::XR::ARGeospatialExtension>();
    auto* cameraObject = Engine::GameObject::Create("AR Camera");
    cameraObject->AddComponent<Engine::XR::ARCameraManager>();
    cameraObject->AddComponent<Engine::XR::ARCameraBackground>();
    cameraObject->AddComponent<Engine::Camera>();
    auto* earth = sessionObject->AddComponent<Engine::XR::AREarthManager>();
    earth->SetEarthTrackingState(Engine::XR::TrackingState::Tracking);
    Engine::XR::GeospatialPose pose;
    pose.latitude = 55.7981234567;
    pose.longitude = 49.1064;
    pose.horizontalAccuracy = 1.5;
    pose.verticalAccuracy = 2.25;
    earth->SetCameraGeospatialPose(pose);
    Engine::GameObject::Create("Spawner")->AddComponent<GeospatialRouteSpawner>();
    Engine::GameObject::Create("Navigation")->AddComponent<Navigation::NavigationSessionController>();
    AddHud();
    Engine::Runtime::Step(Frame);

    const std::string text = Box()->text;
    // Coordinates are cut to six decimals and accuracies to one, where 2.25 comes out as 2.3. The
    // spawner and the navigation have not been started, so their lines show idle values.
    for (const char* line : {"ARSession state: Initializing", "CameraManager: ok", "CameraBackground: enabled",
                             "CameraBackground frame: waiting", "CameraBackground shader: AR/CameraBackground",
                             "Camera render mode: BeforeOpaques", "Geospatial extension: ok", "EarthManager: ok",
                             "EarthState: Enabled", "EarthTracking: Tracking", "Camera geo: 55.798123, 49.106400",
                             "Geo accuracy: h=1.5m v=2.3m", "Spawner active: no", "Spawner monitoring: no",
                             "Last spawned count: 0", "Visible models: 0", "Anchor mode: none", "Model mode: both",
                             "Footprint distance: unknown", "Nav status: Idle", "Nav target: -", "Nav provider: -",
                             "Nav distance: 0m"})
        EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
    // These two lines appear only when there is something to report, unlike the navigation fields
    // that show "-" when empty.
    EXPECT_EQ(text.find("Nav warning"), std::string::npos);
    EXPECT_EQ(text.find("Routes diagnostic"), std::string::npos);

    // The pose is still set on the manager, but it is shown only while tracking is full.
    earth->SetEarthTrackingState(Engine::XR::TrackingState::Limited);
    Engine::Runtime::Step(Frame);
    EXPECT_EQ(Box()->text.find("Camera geo"), std::string::npos);
}

TEST_F(DebugHud, PicksUpASpawnerThatAppearsLater) {
    AddHud();
    Engine::Runtime::Step(Frame);
    EXPECT_EQ(Box()->text.find("Spawner active"), std::string::npos);
    Engine::GameObject::Create("Spawner")->AddComponent<GeospatialRouteSpawner>();
    // The overlay must look for a spawner again after a frame without one. Remembering the first
    // miss would leave these lines out for good.
    Engine::Runtime::Step(Frame);
    EXPECT_TRUE(HasLine(Box()->text, "Spawner active: no"));
}

TEST_F(DebugHud, TheBackQuoteKeyHidesAndShowsTheBoxWithLinesCapturedMeanwhile) {
    auto* hud = AddHud();
    Engine::Runtime::Step(Frame);
    ASSERT_TRUE(Box().has_value());
    // The tap takes effect in the next step, so the box is checked only after stepping.
    Engine::Gui::Input::TapKey(Engine::Gui::KeyCode::BackQuote);
    Engine::Runtime::Step(Frame);
    EXPECT_FALSE(hud->visible);
    EXPECT_FALSE(Box().has_value());
    // Hiding stops the drawing only. The line is captured now and appears once the box is back.
    Engine::Log::Warning("while hidden");
    Engine::Runtime::Step(Frame);
    Engine::Gui::Input::TapKey(Engine::Gui::KeyCode::BackQuote);
    Engine::Runtime::Step(Frame);
    ASSERT_TRUE(Box().has_value());
    EXPECT_TRUE(HasLine(Box()->text, "[Warning] while hidden"));
}

TEST_F(DebugHud, DisablingStopsTheCaptureAndKeepsTheLines) {
    auto* hud = AddHud();
    Engine::Log::Warning("first");
    // Capture is tied to the component being enabled, unlike the visible flag. What is logged in
    // between is lost, but the lines gathered before stay.
    hud->SetEnabled(false);
    Engine::Log::Warning("second");
    hud->SetEnabled(true);
    Engine::Log::Warning("third");
    EXPECT_EQ(hud->CapturedLogs(), (std::deque<std::string>{"[Warning] first", "[Warning] third"}));
}

}  // namespace
}  // namespace Pexor::Features::AR
