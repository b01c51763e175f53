/*
 * Joins a snapshot of the AR, location, routing and guidance state with recent log lines into one
 * text box. Log events arrive through the subscription that OnEnable makes and OnDisable ends,
 * pass the filter and wait in a bounded queue. OnGUI then rebuilds the whole text from that queue
 * and from cached component references at each draw. Those references may be empty, so the text
 * must cope with each component being absent.
 */
#include "src/ar/ar_runtime_debug_hud.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/runtime.h"
#include "engine/device/location_service.h"
#include "engine/device/permissions.h"
#include "engine/gui/gui.h"
#include "engine/gui/input.h"
#include "engine/io/invariant_format.h"
#include "engine/render/graphics_device.h"
#include "engine/ui/screen.h"
#include "src/catalog/route_selection_state.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::AR {
namespace {

// An info line passes when it contains one of these anywhere, with the same letter case. Changing
// the wording of a logged message can therefore drop it from the box.
constexpr std::string_view Markers[] = {
    "[Pexor API]",
    "Routes diagnostic",
    "OpenStreetMap",
    "Precomputed route",
    "Navigation status: Error",
    "Navigation status: Completed",
    "Navigation status: Arrived",
};

// The first `count` characters of UTF-8 text, never splitting a character.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    // Counts code points by skipping UTF-8 continuation bytes, which have the bit form 10xxxxxx.
    // For "né!" and a count of 2, the bytes of "né" take up indices 0 to 2, the count is full at
    // "!" (index 3), and the first three bytes are returned.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // inside a character
        if (characters == count) return text.substr(0, i);
        ++characters;
    }
    // Reached when the text has `count` characters or fewer, so it comes back whole.
    return text;
}

// The digit count becomes part of the format name: 6 decimals give "F6".
std::string Fixed(double value, int decimals) {
    return Engine::Invariant::FormatNumber(value, "F" + std::to_string(decimals));
}

}  // namespace

const char* ArRuntimeDebugHud::LogTypeName(Engine::LogType type) {
    switch (type) {
        case Engine::LogType::Error: return "Error";
        case Engine::LogType::Warning: return "Warning";
        case Engine::LogType::Info: return "Log";
    }
    // A value that matches no case above is labelled like an info line.
    return "Log";
}

int ArRuntimeDebugHud::FontSizeForScreenWidth(int screenWidth) {
    // 800 / 64 = 12.5 rounds to the even 12, and 864 / 64 = 13.5 rounds to 14. A width of 1080
    // gives 16.875, rounded to 17 and clamped to 16.
    const double size = Engine::Invariant::RoundHalfToEven(static_cast<double>(screenWidth) / 64.0);
    return std::clamp(static_cast<int>(size), 12, 16);
}

void ArRuntimeDebugHud::Awake() {
    // The text is rebuilt at each draw in this one buffer, so room is set aside once up front.
    _builder.reserve(2048);
    RefreshReferences();
}

void ArRuntimeDebugHud::OnEnable() {
    // A second subscription would overwrite _logToken, and the first could then no longer be
    // ended.
    if (_subscribed) return;
    _logToken = Engine::Log::MessageReceived().Subscribe(
        [this](const std::string& text, const std::string& stackTrace, Engine::LogType type) {
            HandleLog(text, stackTrace, type);
        });
    _subscribed = true;
}

void ArRuntimeDebugHud::OnDisable() {
    if (!_subscribed) return;
    // The handler captures `this`, so the subscription has to end before the component goes away.
    Engine::Log::MessageReceived().Unsubscribe(_logToken);
    _subscribed = false;
}

void ArRuntimeDebugHud::Update() {
    if (Engine::Gui::Input::GetKeyDown(Engine::Gui::KeyCode::BackQuote)) visible = !visible;
    // These three stand for the whole set: while one of them is missing, all eight references are
    // looked up again on each frame.
    if (!_cameraManager || !_earthManager || !_routeSpawner) RefreshReferences();
}

void ArRuntimeDebugHud::RefreshReferences() {
    using Engine::FindFirstObjectByType;
    _arSession.Reset(FindFirstObjectByType<Engine::XR::ARSession>());
    _cameraManager.Reset(FindFirstObjectByType<Engine::XR::ARCameraManager>());
    _cameraBackground.Reset(FindFirstObjectByType<Engine::XR::ARCameraBackground>());
    _earthManager.Reset(FindFirstObjectByType<Engine::XR::AREarthManager>());
    _geospatialExtension.Reset(FindFirstObjectByType<Engine::XR::ARGeospatialExtension>());
    _routeSpawner.Reset(FindFirstObjectByType<GeospatialRouteSpawner>());
    _navigationController.Reset(FindFirstObjectByType<Navigation::NavigationSessionController>());
    _routesProvider.Reset(FindFirstObjectByType<Routes::GoogleRoutesDirectProvider>());
}

bool ArRuntimeDebugHud::ShouldShowLog(std::string_view text, Engine::LogType type) const {
    if (type != Engine::LogType::Info) return true;
    // Tested before the blank check, so in verbose mode even blank info lines are captured.
    if (showVerboseInfoLogs) return true;
    if (Navigation::IsBlankText(text)) return false;
    return std::any_of(std::begin(Markers), std::end(Markers),
                       [&](std::string_view marker) { return text.find(marker) != std::string_view::npos; });
}

void ArRuntimeDebugHud::HandleLog(const std::string& text, const std::string& /*stackTrace*/, Engine::LogType type) {
    if (!ShouldShowLog(text, type)) return;
    // The label is added after the cut, so the limit applies to the message alone. The loop below
    // then drops the oldest lines: with a limit of 24, the 25th entry pushes out the first. It
    // also catches up when the limit is lowered at run time, and a limit of zero or less leaves
    // the queue empty.
    _logs.push_back(std::string("[") + LogTypeName(type) + "] " + FirstCharacters(text, MaxLogTextLength));
    while (_logs.size() > static_cast<std::size_t>(std::max(0, maxLogEntries))) _logs.pop_front();
}

std::string ArRuntimeDebugHud::BuildText() {
    namespace XR = Engine::XR;
    using Engine::Device::Permissions;
    _builder.clear();
    auto line = [this](std::string_view text) {
        _builder.append(text);
        _builder.push_back('\n');
    };

    line("Pexor debug");
    line(std::string("Graphics API: ") + Engine::Render::GraphicsDeviceTypeName(Engine::Render::GraphicsDevice::Type()));
    line("Selected route: " + Routes::RouteSelectionState::SelectedRouteId());
    // Without a session component the state reads as None instead of the line being left out.
    const XR::ARSessionState sessionState = _arSession ? _arSession->State() : XR::ARSessionState::None;
    line(std::string("ARSession state: ") + XR::ARSessionStateName(sessionState));
    line(std::string("CameraManager: ") + (_cameraManager ? "ok" : "missing"));
    // A missing background and a disabled one both read "off"; the frame and shader lines below
    // appear only when the component exists.
    line(std::string("CameraBackground: ") + (_cameraBackground && _cameraBackground->enabled() ? "enabled" : "off"));
    if (_cameraBackground) {
        line(std::string("CameraBackground frame: ") +
             (_cameraBackground->IsRenderingCameraImage() ? "rendering" : "waiting"));
        line("CameraBackground shader: " + _cameraBackground->MaterialShaderName().value_or("null"));
    }
    if (_cameraManager)
        line(std::string("Camera render mode: ") +
             XR::BackgroundRenderingModeName(_cameraManager->CurrentBackgroundRenderingMode()));
    line(std::string("Geospatial extension: ") + (_geospatialExtension ? "ok" : "missing"));
    line(std::string("EarthManager: ") + (_earthManager ? "ok" : "missing"));
    if (_earthManager) {
        line(std::string("EarthState: ") + XR::EarthStateName(_earthManager->EarthState()));
        const XR::TrackingState tracking = _earthManager->EarthTrackingState();
        line(std::string("EarthTracking: ") + XR::TrackingStateName(tracking));
        // The pose is read only while the earth is tracked; otherwise the position and accuracy
        // lines are left out.
        if (tracking == XR::TrackingState::Tracking) {
            const XR::GeospatialPose pose = _earthManager->CameraGeospatialPose();
            line("Camera geo: " + Fixed(pose.latitude, 6) + ", " + Fixed(pose.longitude, 6));
            line("Geo accuracy: h=" + Fixed(pose.horizontalAccuracy, 1) + "m v=" + Fixed(pose.verticalAccuracy, 1) +
                 "m");
        }
    }
    line(std::string("LocationService: ") +
         Engine::Device::LocationServiceStatusName(Engine::Device::LocationService::Status()));
    line(std::string("Camera permission: ") + (Permissions::IsGranted(Permissions::Camera) ? "granted" : "missing"));
    line(std::string("Location permission: ") +
         (Permissions::IsGranted(Permissions::FineLocation) ? "granted" : "missing"));

    if (const GeospatialRouteSpawner* spawner = _routeSpawner.Get()) {
        line(std::string("Spawner active: ") + (spawner->IsSpawning() ? "yes" : "no"));
        line(std::string("Spawner monitoring: ") + (spawner->IsMonitoring() ? "yes" : "no"));
        line("Last spawned count: " + std::to_string(spawner->LastSpawnedCount()));
        line("Visible models: " + std::to_string(spawner->LastSpawnedModelCount()));
        line("Anchor mode: " + spawner->LastAnchorMode());
        const std::string& filter = spawner->ActiveModelVisibilityFilter();
        // A blank filter means that no single kind of model was picked, and is shown as "both".
        line("Model mode: " + (Navigation::IsBlankText(filter) ? std::string("both") : filter));
        const float distance = spawner->LastNearestPointDistanceMeters();
        // Infinity and the largest float both count as "no distance known", so neither is printed
        // as a number of meters.
        const bool unknown = std::isinf(distance) || distance == std::numeric_limits<float>::max();
        line("Footprint distance: " + (unknown ? std::string("unknown") : Fixed(distance, 1) + "m"));
    }
    if (const auto* controller = _navigationController.Get()) {
        line(std::string("Nav status: ") + Navigation::NavigationSessionStatusName(controller->Status()));
        line("Nav target: " + controller->CurrentTargetName());
        line("Nav provider: " + controller->CurrentRouteProviderName());
        line("Nav distance: " + Fixed(controller->CurrentDistanceMeters(), 0) + "m");
        // Blank warnings, like blank diagnostics below, take up no line.
        if (!Navigation::IsBlankText(controller->CurrentWarningText()))
            line("Nav warning: " + controller->CurrentWarningText());
    }
    if (const auto* provider = _routesProvider.Get())
        if (!Navigation::IsBlankText(provider->LastDiagnostic()))
            line("Routes diagnostic: " + provider->LastDiagnostic());

    line("Logs:");
    for (const std::string& entry : _logs) line(entry);
    // Returns a copy, so the buffer stays with the component for the next draw.
    return _builder;
}

void ArRuntimeDebugHud::OnGUI() {
    // Hiding the box skips only the building and drawing of the text. Log capture depends on the
    // subscription and goes on, so earlier lines are there when the box is shown again.
    if (!visible) return;
    const int width = Engine::UI::Screen::width();
    const int height = Engine::UI::Screen::height();
    // Works on a local copy, so the settings below are not assigned to the skin's own box style.
    Engine::Gui::GUIStyle style = Engine::Gui::GUI::skin().box;
    style.alignment = Engine::UI::TextAnchor::UpperLeft;
    style.wordWrap = true;
    style.textColor = Engine::UI::Color::White();
    style.fontSize = FontSizeForScreenWidth(width);
    // Leaves a margin of 12 on the left, top and right: a screen 1080 wide gives a box from 12 to
    // 1068. Its height is 34 % of the screen, so 816 of 2400.
    const Engine::UI::Rect rect(12.0f, 12.0f, static_cast<float>(width - 24), 0.34f * static_cast<float>(height));
    Engine::Gui::GUI::Box(rect, BuildText(), style);
}

}  // namespace Pexor::Features::AR
