// The AR screen: the screen of a walk. Each build shows one of four pages,
// chosen from the guidance session's state and the AR camera request: the
// completed footer, the start check, the preflight page before the camera
// view is up, or the see-through active page with the model selector and the
// active footer. Rebuilt from scratch on every refresh of all screens, and
// alone after a tap on the model selector.

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/invariant_format.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/navigation/blank_text.h"
#include "src/routing/provider_text.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Navigation::NavigationSessionController;
using Navigation::NavigationSessionStatus;
using Theme = PexorUiTheme;

namespace {

// Compared letter by letter with the route's provider name in the active footer; a different
// spelling on either side would bring back the session's own status text.
constexpr const char* DirectFallbackProvider = "Direct fallback";
constexpr const char* OsmAttribution = "© OpenStreetMap contributors";
constexpr const char* NextPointPressedLog = "[Pexor UI] Next-point navigation button pressed.";
// The last button ends at 680 + 48 = 728, so 12 units remain below it. Moving the buttons down
// means raising this too.
constexpr float PreflightContentHeight = 740;

std::string T(std::string_view key) { return PexorWidgetBuilders::T(key); }

}  // namespace

// Picks the page by a chain of early returns, so the order of the checks is the priority:
// completed, start check, preflight, active. A missing controller skips the first two, and the
// camera state alone then decides between the last two.
void PexorDemoUiBootstrap::BuildArScreen() {
    RectTransform* screen = _arScreen.Get();
    if (!screen) return;
    const NavigationSessionController* controller = navigationSessionController.Get();

    // Checked first so that a finished walk shows its result whatever the other flags say. The
    // background stays transparent only while the camera view is up; otherwise the footer would
    // stand on nothing.
    if (controller && controller->Status() == NavigationSessionStatus::Completed) {
        if (IsArCameraVisibleUi()) {
            PexorWidgetBuilders::PrepareTransparentScreen(screen);
        } else {
            PexorWidgetBuilders::PrepareScreen(screen, Theme::Background);
        }
        BuildCompletedNavigationFooter(screen);
        return;
    }
    // Two ways lead to the start check: the start is blocked by distance, or the camera was
    // requested while a session that is not idle still lacks a validated start location. With the
    // camera requested and the session loading, this page shows; with an idle session the chain
    // goes on to the camera check.
    if (controller && (controller->StartBlockedByDistance() ||
                       (_arCameraModeRequested && !controller->IsStartLocationValidated() &&
                        controller->Status() != NavigationSessionStatus::Idle))) {
        BuildRouteStartCheckScreen();
        return;
    }
    if (!IsArCameraVisibleUi()) {
        BuildArPreflightScreen();
        return;
    }
    // From here on the camera view is up and must show through, so only the selector card and the
    // bottom panel cover it.
    PexorWidgetBuilders::PrepareTransparentScreen(screen);
    BuildArModelSelector(screen);
    BuildActiveNavigationFooter(screen);
}

// Fills a bottom panel with the result of the walk and two ways on: back to the route details, or
// the same walk again. It serves both the completed page and the active footer, which hands over
// to it when the session has completed.
void PexorDemoUiBootstrap::BuildCompletedNavigationFooter(RectTransform* parent) {
    if (!parent) return;
    RectTransform* panel = PexorWidgetBuilders::BottomPanel(parent, "CompletedFooter", 258, Theme::Surface);
    const Data::RouteRef route = GetSelectedRoute();

    _ui.Label(panel, "Eyebrow", 20, 22, 160, 22, T("ar.completedEyebrow"), 13, FontStyle::Bold, Theme::Faint,
              TextAnchor::UpperLeft);
    _ui.Pill(panel, "CompletedPill", 240, 18, 130, 30, T("ar.completedPill"), Theme::Primary,
             Theme::PrimarySoft, Theme::Primary);
    _ui.FitLabel(panel, "Title", 20, 55, 350, 38, T("ar.completedTitle"), 27, 18, FontStyle::Bold, Theme::Ink,
                 TextAnchor::UpperLeft);
    // The counts need a selected route; without one a text with no numbers is used. The point
    // count is cast because the format arguments take a plain int here, like the visited count
    // beside it.
    const std::string body =
        route ? PexorWidgetBuilders::Tf("ar.completedBody", {GetVisitedCount(route.get()),
                                                             static_cast<int>(route->points.size())})
              : T("ar.completedBodyFallback");
    _ui.FitLabel(panel, "Desc", 20, 102, 350, 54, body, 16, 13, FontStyle::Normal, Theme::Muted,
                 TextAnchor::UpperLeft);
    _ui.UiIconButton(panel, "Route", 20, 172, 167, 58, "route", T("ar.completedRoute"),
                     PexorButtonStyle::Secondary, [this] { ShowScreen("RouteDetails"); });
    // The reset comes before the new walk is begun, so the walk does not start ahead of the
    // clearing of the old progress.
    _ui.UiIconButton(panel, "Reset", 203, 172, 167, 58, "refresh", T("ar.completedReset"),
                     PexorButtonStyle::Primary, [this] {
                         ResetNavigationProgress();
                         BeginArWalk();
                     });
}

// Shown while the start position is being checked or after it was refused. It prepares the AR
// screen itself as a scrolling page, so the caller must not prepare it beforehand. Back and Routes
// give the walk up and stop the guidance before they switch screens; Map leaves it running.
void PexorDemoUiBootstrap::BuildRouteStartCheckScreen() {
    RectTransform* content =
        PexorWidgetBuilders::PrepareScrollScreen(_arScreen.Get(), Theme::Background, 640);
    if (!content) return;
    const NavigationSessionController* controller = navigationSessionController.Get();
    // Read once: the labels below describe one moment of the session.
    const NavigationSessionStatus status = controller ? controller->Status() : NavigationSessionStatus::Idle;
    const Data::RouteRef route = GetSelectedRoute();

    PexorWidgetBuilders::SquareButton(content, "Back", 20, 40, "‹", [this] {
        StopNavigationGuidance();
        ShowScreen("RouteDetails");
    });
    PexorWidgetBuilders::IconCircle(content, "Location", 20, 115, 56, 56, "target", Theme::Primary,
                                    Theme::SurfaceWarm, Theme::Border, 28);
    // Loading wins over the distance block: while a check is running the title says so, even if
    // the block flag is set. Only then does the block choose the "too far" title, and anything
    // else reads as not started.
    const char* titleKey = status == NavigationSessionStatus::Loading           ? "navigation.startCheckTitle"
                           : controller && controller->StartBlockedByDistance() ? "navigation.tooFarTitle"
                                                                                : "navigation.notStarted";
    _ui.FitLabel(content, "Title", 20, 195, 350, 78, T(titleKey), 30, 24, FontStyle::Bold, Theme::Ink,
                 TextAnchor::UpperLeft);
    _ui.FitLabel(content, "Route", 20, 289, 350, 52, route ? route->title : std::string(), 18, 14,
                 FontStyle::Bold, Theme::Ink, TextAnchor::UpperLeft);
    // Without a controller the status is empty and the label stays blank.
    SessionTextLabel(content, "StartStatus", 20, 359, 350, 140,
                     controller ? controller->StatusText() : std::string(), 18, 14, FontStyle::Normal,
                     Theme::Muted, TextAnchor::UpperLeft);
    // Straight to the map: the walk and its flags stay as they are.
    _ui.UiIconButton(content, "Map", 20, 531, 167, 52, "map", T("ar.map"), PexorButtonStyle::Secondary,
                     [this] { ShowScreen("NavigationMap"); });
    _ui.UiIconButton(content, "Routes", 203, 531, 167, 52, "route", T("nav.routes"),
                     PexorButtonStyle::Primary, [this] {
                         StopNavigationGuidance();
                         ShowScreen("Routes");
                     });
}

// The page before the camera view is up: route summary, scan hint, access list and the buttons
// that begin the walk. Back and the last button merely switch screens and leave the guidance
// session alone.
void PexorDemoUiBootstrap::BuildArPreflightScreen() {
    // The three buttons are a little lower than elsewhere so that all of them
    // stand above the bottom bar of the usual phone; on a shorter one the page
    // scrolls, so its last button can still be brought wholly above the bar.
    RectTransform* screen =
        PexorWidgetBuilders::PrepareScrollScreen(_arScreen.Get(), Theme::Background, PreflightContentHeight);
    if (!screen) return;
    const Data::RouteRef route = GetSelectedRoute();

    PexorWidgetBuilders::SquareButton(screen, "Back", 20, 57, "‹", [this] { ShowScreen("RouteDetails"); });
    _ui.Label(screen, "Title", 20, 118, 350, 46, T("ar.title"), 34, FontStyle::Bold, Theme::Ink,
              TextAnchor::UpperLeft);
    // The three arguments fill the translated pattern in this order: route index, number of
    // points, duration. Every translation of the key has to use them that way.
    const std::string subtitle =
        route ? PexorWidgetBuilders::Tf("ar.subtitle",
                                        {GetRouteIndex(route.get()), static_cast<int>(route->points.size()),
                                         GetRouteDuration(route.get())})
              : T("route.notSelected");
    _ui.Label(screen, "Subtitle", 20, 171, 350, 30, subtitle, 18, FontStyle::Normal, Theme::Muted,
              TextAnchor::UpperLeft);

    RectTransform* scan = PexorWidgetBuilders::Card(screen, "ScanCard", 20, 205, 350, 184, Theme::SurfaceWarm,
                                                    Theme::Border, 16);
    // A card shows its border colour through a transparent fill, which would
    // make the circle a solid disc over its icon: filled with the scan card's
    // own colour, it is a ring.
    PexorWidgetBuilders::IconCircle(scan, "ScanCircle", 137, 34, 76, 76, "camera", Theme::Primary,
                                    Theme::SurfaceWarm, Theme::Primary, 38);
    _ui.Label(scan, "ScanText", 34, 122, 282, 46, T("ar.scan"), 16, FontStyle::Normal, Theme::Muted,
              TextAnchor::MiddleCenter);

    // The card is 162 high for three rows at 55, 91 and 127, a step of 36; the last label ends at
    // 153. A fourth row needs a taller card, and the buttons below would have to move.
    RectTransform* access =
        PexorWidgetBuilders::Card(screen, "AccessCard", 20, 400, 350, 162, Theme::Surface, Theme::Border, 16);
    _ui.Label(access, "Title", 16, 16, 260, 22, T("ar.accessTitle"), 13, FontStyle::Bold, Theme::Faint,
              TextAnchor::UpperLeft);
    AccessRow(access, 55, T("ar.accessGps"));
    AccessRow(access, 91, T("ar.accessCamera"));
    AccessRow(access, 127, "ARCore Geospatial");

    // This button and the next both end in BeginArWalk; the second one only adds a log entry
    // before it.
    _ui.UiIconButton(screen, "Spawn", 20, 570, 350, 48, "ar", T("ar.spawn"), PexorButtonStyle::Primary,
                     [this] { TrySpawnGeospatialRoute(); });
    _ui.UiIconButton(screen, "Nearest", 20, 625, 350, 48, "target", T("ar.nearest"),
                     PexorButtonStyle::Secondary, [this] {
                         Engine::Log::Info(NextPointPressedLog);
                         BeginArWalk();
                     });
    _ui.UiButton(screen, "BackToRoutes", 20, 680, 350, 48, T("ar.backRoutes"), PexorButtonStyle::Ghost,
                 [this] { ShowScreen("Routes"); });
}

// A fixed state: nothing is queried, every row reads ready.
void PexorDemoUiBootstrap::AccessRow(RectTransform* parent, float y, std::string_view label) {
    _ui.Label(parent, "AccessLabel", 16, y, 220, 26, label, 17, FontStyle::Normal, Theme::Ink,
              TextAnchor::UpperLeft);
    _ui.Label(parent, "AccessReady", 238, y, 96, 26, T("ar.ready"), 15, FontStyle::Bold, Theme::Primary,
              TextAnchor::MiddleRight);
    // Dividers belong between rows only. Those at 55 and 91 get a line at 86 and 122; the one at
    // 127 is past the limit and gets none, because it would run along the bottom edge of the card.
    if (y < 120)
        PexorWidgetBuilders::RectImage(parent, "AccessDivider", 16, y + 31, 318, 1, Theme::Border, 0);
}

void PexorDemoUiBootstrap::TrySpawnGeospatialRoute() { BeginArWalk(); }

// Offers a choice of AR model for the current route. Nothing is drawn without a route, for a route
// with exclusive AR content, or when no point has at least two models.
void PexorDemoUiBootstrap::BuildArModelSelector(RectTransform* parent) {
    if (!parent) return;
    const Data::RouteRef route = GetSelectedRoute();
    if (!route || route->exclusiveArContent) return;
    // The first point with a choice owns the selector, whatever the target is.
    const Data::RoutePointDefinition* owner = nullptr;
    // The search stops at the first match: with 1, 3 and 2 models on three points, the second
    // point supplies the buttons.
    for (const Data::RoutePointDefinition& point : route->points) {
        if (point.ar.models.size() > 1) {
            owner = &point;
            break;
        }
    }
    if (!owner) return;

    // The spawner is looked up only when none is held, and the result is kept in the member for
    // later builds and taps.
    if (!geospatialRouteSpawner)
        geospatialRouteSpawner = Engine::FindFirstObjectByType<AR::GeospatialRouteSpawner>();
    const AR::GeospatialRouteSpawner* spawner = geospatialRouteSpawner.Get();
    // No spawner counts as no filter, which highlights the button for all models.
    const std::string activeFilter = spawner ? spawner->ActiveModelVisibilityFilter() : std::string();

    RectTransform* card = PexorWidgetBuilders::Card(parent, "ArModelSelector", 20, 24, 350, 48,
                                                    Engine::UI::Color(1, 1, 1, 0.92f), Theme::Border, 8);
    // Indexes 0 and 1 exist because the owner has more than one model; a third or later model gets
    // no button. The null model stands for "all". Buttons of 112 start at 3, 118 and 233, which
    // leaves 3 units between them on the card of 350.
    AddArModelSelectorButton(card, &owner->ar.models[0], 3, 112, activeFilter);
    AddArModelSelectorButton(card, &owner->ar.models[1], 118, 112, activeFilter);
    AddArModelSelectorButton(card, nullptr, 233, 112, activeFilter);
}

// Adds one button that sets the visibility filter to the model's id. A null model has an empty id,
// and an empty filter is how "all" is expressed here, both when it is set and when the highlight
// is chosen.
void PexorDemoUiBootstrap::AddArModelSelectorButton(RectTransform* parent, const Data::ArModelContent* model,
                                                    float x, float width, std::string_view activeFilter) {
    const std::string id = model ? model->id : std::string();
    const bool blankId = Navigation::IsBlankText(id);
    const std::string label =
        model && !Navigation::IsBlankText(model->displayName) ? model->displayName : T("ar.models.all");
    // A blank filter highlights the button with the blank id; any other filter must equal the id
    // exactly. With filter "b", the buttons "a" and "all" stay plain.
    const bool highlighted = Navigation::IsBlankText(activeFilter) ? blankId : id == activeFilter;
    const std::string name = "Model_" + (blankId ? std::string("all") : id);
    // The handler holds its own copy of the id, since it runs long after this call and the model
    // pointer leads into route data that it does not keep alive.
    _ui.UiButton(parent, name, x, 3, width, 40, label,
                 highlighted ? PexorButtonStyle::Dark : PexorButtonStyle::Secondary, [this, id] {
                     // Looked up again on the tap, because the spawner may have appeared after the
                     // page was built. If there is still none, the filter is not set and the page
                     // is merely rebuilt.
                     if (!geospatialRouteSpawner)
                         geospatialRouteSpawner = Engine::FindFirstObjectByType<AR::GeospatialRouteSpawner>();
                     if (AR::GeospatialRouteSpawner* spawner = geospatialRouteSpawner.Get())
                         spawner->SetModelVisibilityFilter(std::string_view(id));
                     BuildArScreen();  // the highlight follows at once
                 });
}

// Collects all values from the session first and lays out the panel afterwards. Each value has a
// fallback, so the footer can also be built without a controller, target or route.
void PexorDemoUiBootstrap::BuildActiveNavigationFooter(RectTransform* parent) {
    if (!parent) return;
    const NavigationSessionController* controller = navigationSessionController.Get();
    // BuildArScreen has already turned a completed session away by this point; the check keeps a
    // direct call from showing an active footer for a finished walk.
    if (controller && controller->Status() == NavigationSessionStatus::Completed) {
        BuildCompletedNavigationFooter(parent);
        return;
    }

    // The name comes from the session, else from the current point of the selected route, else
    // from a translated text. A "-" from the session means it has no target and must not reach the
    // label as a name.
    std::string targetName;
    if (controller && controller->CurrentTargetName() != "-") {
        targetName = controller->CurrentTargetName();
    } else if (const Data::RoutePointDefinition* point = GetCurrentPoint(GetSelectedRoute().get())) {
        targetName = point->name;
    } else {
        targetName = T("ar.noTarget");
    }
    // Distance and arrival time count only with a calculated route; without one the labels below
    // show "-" and not a misleading zero.
    const bool hasRoute = controller && controller->CurrentRoute();
    const float distance = hasRoute ? controller->CurrentDistanceMeters() : 0.0f;
    const float eta = hasRoute ? controller->CurrentEtaSeconds() : 0.0f;
    // An error takes precedence over a missing route, so a failed session does not look as if it
    // were still waiting.
    const char* pillKey = controller && controller->Status() == NavigationSessionStatus::Error
                              ? "navigation.error"
                          : !hasRoute ? "navigation.waiting"
                                      : "navigation.ready";
    const std::string provider = controller ? controller->CurrentRouteProviderName() : std::string();
    std::string statusLine = controller ? controller->StatusText() : T("navigation.preparing");
    // With the fallback provider the status line says that the guidance is a direct line, in place
    // of the session's own text.
    if (hasRoute && provider == DirectFallbackProvider) statusLine = T("navigation.directLine");

    RectTransform* panel = PexorWidgetBuilders::BottomPanel(parent, "ActiveFooter", 280, Theme::Surface);
    _ui.Label(panel, "Eyebrow", 20, 22, 90, 22, T("ar.goal"), 13, FontStyle::Bold, Theme::Faint,
              TextAnchor::UpperLeft);
    _ui.Pill(panel, "ActivePill", 250, 18, 120, 30, T(pillKey), Theme::Primary, Theme::PrimarySoft,
             Theme::Primary);
    _ui.FitLabel(panel, "Target", 20, 54, 350, 38, targetName, 22, 16, FontStyle::Bold, Theme::Ink,
                 TextAnchor::UpperLeft);
    _ui.FitLabel(panel, "Distance", 20, 97, 167, 34, hasRoute ? FormatDistance(distance) : std::string("-"),
                 22, 16, FontStyle::Bold, Theme::Ink, TextAnchor::UpperLeft);
    _ui.FitLabel(panel, "DistanceLabel", 20, 131, 167, 22, T("ar.distanceLabel"), 13, 11, FontStyle::Normal,
                 Theme::Muted, TextAnchor::UpperLeft);
    // Seconds are rounded up to whole minutes: 60 gives 1, 61 gives 2, and only 0 gives 0, so a
    // short remaining walk never reads as no time at all.
    const std::string etaText =
        hasRoute
            ? Engine::Invariant::Format("{0} {1}", {static_cast<int>(std::ceil(eta / 60.0f)), T("unit.min")})
            : std::string("-");
    _ui.FitLabel(panel, "Eta", 203, 97, 167, 34, etaText, 22, 16, FontStyle::Bold, Theme::Ink,
                 TextAnchor::UpperLeft);
    _ui.FitLabel(panel, "EtaLabel", 203, 131, 167, 22, T("ar.etaLabel"), 13, 11, FontStyle::Normal,
                 Theme::Muted, TextAnchor::UpperLeft);
    SessionTextLabel(panel, "NavigationStatus", 20, 158, 350, 34, statusLine, 13, 11, FontStyle::Normal,
                     Theme::Muted, TextAnchor::UpperLeft);
    // OpenStreetMap data has to be credited, so the line appears whenever the provider name
    // contains that word in any letter case. It takes 194 to 210, between the status text ending
    // at 192 and the buttons at 216, so nothing shifts when it is absent.
    if (Routes::ProviderText::ContainsIgnoreCase(provider, "OpenStreetMap")) {
        _ui.Label(panel, "OsmAttribution", 20, 194, 350, 16, OsmAttribution, 11, FontStyle::Normal,
                  Theme::Faint, TextAnchor::UpperLeft);
    }
    _ui.UiIconButton(panel, "Map", 20, 216, 167, 44, "map", T("ar.map"), PexorButtonStyle::Secondary,
                     [this] { ShowNavigationMap(); });
    // The guidance is stopped before the refresh, because the rebuild chooses its page from the
    // session state it finds. In the other order the screens would still show the running walk.
    _ui.UiIconButton(panel, "Stop", 203, 216, 167, 44, "close", T("ar.stopShort"), PexorButtonStyle::Danger,
                     [this] {
                         StopNavigationGuidance();
                         RefreshAllScreens();
                     });
}

}  // namespace Pexor::Features::UI
