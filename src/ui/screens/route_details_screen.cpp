// The route details: the selected route's title and description, its
// progress, a timeline of its points (visited ones ticked, the current one
// marked) whose rows open a point's history, and the two ways to walk it, on
// the map or in AR. Rebuilt from scratch on every refresh of all screens.

#include <algorithm>
#include <string>

#include "engine/io/invariant_format.h"
#include "engine/ui/rect_transform.h"
#include "src/navigation/navigation_target_selector.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::Invariant::Format;
using Engine::UI::Color;
using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Navigation::NavigationTargetSelector;
using Navigation::NavigationVisitedStateStore;
using Theme = PexorUiTheme;

namespace {

// The page is a single column at fixed offsets, in which only the timeline varies in length: the
// point count sets where the two buttons go and how tall the scrolled content is. Progress figures
// and timeline are read from the stored state during the build, and the screen keeps none of them,
// so a changed state shows up only after another build. BuildTimeline loads the visited state once
// and derives each row's look from it. The handlers hold ids or just the screen object, not
// pointers to points.
constexpr float TimelineY = 318;
// Rows are 70 high, so 6 units separate them. The timeline's line and the position of the buttons
// are computed from this pitch as well.
constexpr float RowPitch = 76;
constexpr float RowHeight = 70;
// The buttons are 56 high, which leaves 8 units between them.
constexpr float ButtonPitch = 64;
constexpr float MinContentHeight = 760;

}  // namespace

void PexorDemoUiBootstrap::BuildRouteDetailsScreen() {
    RectTransform* screen = _routeDetailsScreen.Get();
    if (!screen) return;
    const Data::RouteRef route = GetSelectedRoute();
    // Without a selected route the page gets a plain background and one title, without scrolling;
    // everything below dereferences the route.
    if (!route) {
        PexorWidgetBuilders::PrepareScreen(screen, Theme::Background);
        _ui.Label(screen, "Title", Margin, 58, ContentWidth, 45, PexorWidgetBuilders::T("route.notFound"), 30,
                  FontStyle::Bold, Theme::Ink, TextAnchor::UpperLeft);
        return;
    }

    const int points = static_cast<int>(route->points.size());
    // The timeline starts at 318 and its last row ends at 312 + 76 per point, so the buttons
    // follow 32 units lower. With five points the rows end at 692 and the buttons start at 724.
    const float buttonsY = 344 + RowPitch * static_cast<float>(points);
    // The 156 units hold both buttons (64 + 56) and 36 units of space under them. Five points need
    // 724 + 156 = 880; with three points the sum is only 728, so the minimum of 760 applies.
    RectTransform* content = PexorWidgetBuilders::PrepareScrollScreen(
        screen, Theme::Background, std::max(MinContentHeight, buttonsY + 156));
    // Counted once, so the meta line, the remaining minutes and the count beside the bar are based
    // on the same number.
    const int visited = GetVisitedCount(route.get());

    PexorWidgetBuilders::SquareButton(content, "Back", Margin, 57, "‹", [this] { ShowScreen("Routes"); });
    _ui.Label(content, "Title", Margin, 118, ContentWidth, 46, FormatHeroRouteTitle(route.get()), 34,
              FontStyle::Bold, Theme::Ink, TextAnchor::UpperLeft);
    _ui.Label(content, "Subtitle", Margin, 171, ContentWidth, 30, FormatRouteDescription(route.get()), 18,
              FontStyle::Normal, Theme::Muted, TextAnchor::UpperLeft);

    RectTransform* card = PexorWidgetBuilders::Card(content, "ProgressCard", Margin, 220, ContentWidth, 78,
                                                    Theme::SurfaceWarm, Theme::Border, 16);
    _ui.Label(card, "Meta", 16, 15, 185, 22,
              PexorWidgetBuilders::Tf("route.progressMeta",
                                      {visited, points, FormatDistance(GetRouteDistance(route.get()))}),
              15, FontStyle::Normal, Theme::Muted, TextAnchor::UpperLeft);
    _ui.Label(card, "Eta", 206, 15, 128, 22,
              PexorWidgetBuilders::Tf("route.remaining", {GetRemainingMinutes(route.get(), visited)}), 15,
              FontStyle::Bold, Theme::Primary, TextAnchor::UpperRight);
    PexorWidgetBuilders::Progress(card, "Progress", 16, 50, 288, 7, GetProgress01(route.get()),
                                  Theme::Primary, Theme::Border);
    // Starts at 309, just after the bar's right end at 16 + 288 = 304.
    _ui.Label(card, "Count", 309, 41, 28, 24, Format("{0}/{1}", {visited, points}), 15, FontStyle::Normal,
              Theme::Muted, TextAnchor::MiddleRight);

    BuildTimeline(content, route, TimelineY);

    _ui.UiIconButton(content, "OpenMap", Margin, buttonsY, ContentWidth, 56, "map",
                     PexorWidgetBuilders::T("route.openMap"), PexorButtonStyle::Secondary,
                     [this] { ShowNavigationMap(); });
    // Runs the same BeginArWalk as the AR tab in the bottom bar, so both entries start a walk the
    // same way.
    _ui.UiIconButton(content, "StartAR", Margin, buttonsY + ButtonPitch, ContentWidth, 56, "ar",
                     PexorWidgetBuilders::T("route.startAr"), PexorButtonStyle::Primary,
                     [this] { BeginArWalk(); });
}

// Draws the connecting line first and then one row per point at a fixed pitch from y. The caller
// has already reserved the height from the same point count; an empty route draws nothing.
void PexorDemoUiBootstrap::BuildTimeline(RectTransform* parent, const Data::RouteRef& route, float y) {
    if (!route) return;
    // One snapshot serves the whole loop, so the store isn't loaded again for each row.
    const Navigation::VisitedPointState state = NavigationVisitedStateStore::Load(route->id);
    const Data::RoutePointDefinition* current = GetCurrentPoint(route.get());
    const std::size_t count = route->points.size();

    // From the centre of the first marker to the centre of the last, under the rows.
    if (count > 1) {
        // Markers are 44 units tall, hence the 22 down to the first centre; five points give a
        // line of 4 * 76 = 304. The check above also matters for an empty route: count is
        // unsigned, and count - 1 would wrap round to a huge length.
        PexorWidgetBuilders::RectImage(parent, "TimelineLine", 40, y + 22, 2,
                                       RowPitch * static_cast<float>(count - 1), Theme::Border, 0);
    }

    for (std::size_t i = 0; i < count; ++i) {
        const Data::RoutePointDefinition& point = route->points[i];
        const bool visited = NavigationTargetSelector::IsVisited(&state, point.id);
        // Visited wins over current, so a point that is both is ticked and not marked as the
        // present one. The current point may be null, in which case no row gets that mark.
        const bool isCurrent = current && current->id == point.id && !visited;
        // The fill tells three states apart: visited, current and still to come. Only the last
        // gets a border colour of its own; the other two use their fill for it.
        const Color markerColor = visited ? Theme::Primary : isCurrent ? Theme::Danger : Theme::Surface;
        const Color markerBorder = visited || isCurrent ? markerColor : Theme::Border;
        // White is needed only on the filled marker of the current point. A visited marker shows a
        // tick instead of a number, so its value here isn't used.
        const Color numberColor = isCurrent ? Theme::White : Theme::Muted;

        RectTransform* row =
            PexorWidgetBuilders::Rect(parent, "PointRow_" + point.id, Margin,
                                      y + RowPitch * static_cast<float>(i), ContentWidth, RowHeight);
        RectTransform* marker = PexorWidgetBuilders::Card(row, "PointNo_" + point.id, 0, 0, 44, 44,
                                                          markerColor, markerBorder, 22);
        if (visited) {
            PexorWidgetBuilders::Icon(marker, "Check", 10, 10, 22, 22, "check", Theme::White);
        } else {
            // Numbers follow the order in the route and start at 1; a visited point still takes up
            // its number, so the third row shows 3 even when the first two are ticked.
            _ui.Label(marker, "Number", 0, 0, 42, 42, Engine::Invariant::ToString(static_cast<int>(i + 1)),
                      18, FontStyle::Bold, numberColor, TextAnchor::MiddleCenter);
        }
        _ui.FitLabel(row, "PointName_" + point.id, 64, 0, 220, 32, point.name, 19, 13, FontStyle::Bold,
                     Theme::Ink, TextAnchor::UpperLeft);
        _ui.FitLabel(row, "PointDesc_" + point.id, 64, 34, 230, 34, GetPointSubtitle(route.get(), &point), 14,
                     11, FontStyle::Normal, Theme::Muted, TextAnchor::UpperLeft);
        // The three branches below share this name and position, so a row has exactly one state
        // label.
        const std::string stateName = "PointState_" + point.id;
        if (visited) {
            _ui.Label(row, stateName, 290, 13, 60, 22, PexorWidgetBuilders::T("route.state.visited"), 13,
                      FontStyle::Normal, Theme::Faint, TextAnchor::MiddleRight);
        } else if (isCurrent) {
            _ui.Label(row, stateName, 290, 13, 60, 22, PexorWidgetBuilders::T("route.state.now"), 13,
                      FontStyle::Bold, Theme::Danger, TextAnchor::MiddleRight);
        } else {
            _ui.Label(row, stateName, 290, 13, 60, 22, "AR", 13, FontStyle::Normal, Theme::Faint,
                      TextAnchor::MiddleRight);
        }
        PexorWidgetBuilders::Icon(row, "OpenHistory", 326, 42, 20, 20, "chev-right", Theme::Faint);
        // The handler copies both ids instead of keeping the point reference, which points into
        // the route's own list; this lambda doesn't hold the route and so can't keep that list
        // alive.
        PexorWidgetBuilders::MakeClickable(
            row, [this, routeId = route->id, pointId = point.id] { OpenPointHistory(routeId, pointId); });
    }
}

}  // namespace Pexor::Features::UI
