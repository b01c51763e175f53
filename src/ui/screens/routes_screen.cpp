// The route list: the public routes as cards under four filter chips (all
// walks, 20, 40 and 60 minutes). A card's button selects its route and opens
// the route details. Rebuilt from scratch on every refresh of all screens; a
// chip rebuilds this screen alone.

#include <algorithm>
#include <string>

#include "engine/io/invariant_format.h"
#include "engine/ui/rect_transform.h"
#include "src/catalog/route_selection_state.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::Invariant::Format;
using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Theme = PexorUiTheme;

namespace {

// A build asks for the routes that pass the current filter and stacks one card for each, so the
// content height depends on the filter. Chips write their key to _routeFilter and build the screen
// again, which also updates which chip looks pressed. The selected route isn't stored here: cards
// compare their id with the shared selection state while being built. A card's button writes that
// state before it changes screen, because the details page reads the selected route from there.
constexpr float FirstCardY = 180;
constexpr float CardPitch = 188;  // a 174-unit card and a 14-unit gap
constexpr float CardHeight = 174;
constexpr float MinContentHeight = 760;
// The chips end at 130 + 38 = 168, 12 units above the first card.
constexpr float ChipY = 130;
// The four chips are placed 90 units apart, leaving gaps of 10; the last one ends at 290 + 80 =
// 370.
constexpr float ChipWidth = 80;
constexpr float ChipHeight = 38;

}  // namespace

void PexorDemoUiBootstrap::BuildRoutesScreen() {
    RectTransform* screen = _routesScreen.Get();
    if (!screen) return;
    const std::vector<Data::RouteRef> routes = GetFilteredRoutes();
    // The last card ends at 166 + 188 per route, so 204 leaves 38 units beneath it. Three routes
    // need 768; two need only 580 and none 204, so both get the minimum of 760.
    const float contentHeight =
        std::max(MinContentHeight, 204 + CardPitch * static_cast<float>(routes.size()));
    RectTransform* content =
        PexorWidgetBuilders::PrepareScrollScreen(screen, Theme::Background, contentHeight);

    _ui.Label(content, "Title", Margin, 58, ContentWidth, 54, PexorWidgetBuilders::T("routes.title"), 39,
              FontStyle::Bold, Theme::Ink, TextAnchor::UpperLeft);
    // Counts the whole list, not the filtered one, so the number stays the same whichever chip is
    // chosen.
    _ui.Label(content, "Subtitle", Margin, 104, ContentWidth, 26,
              PexorWidgetBuilders::Tf("routes.count", {static_cast<int>(_routes.size())}), 18,
              FontStyle::Normal, Theme::Muted, TextAnchor::UpperLeft);
    FilterButton(content, 20, ChipY, ChipWidth, "all");
    FilterButton(content, 110, ChipY, ChipWidth, "20");
    FilterButton(content, 200, ChipY, ChipWidth, "40");
    FilterButton(content, 290, ChipY, ChipWidth, "60");

    for (std::size_t i = 0; i < routes.size(); ++i) {
        // The number on a card is looked up from the route itself, not from i, so it doesn't
        // depend on the card's place in the filtered list.
        BuildRouteCard(content, routes[i], GetRouteIndex(routes[i].get()),
                       FirstCardY + CardPitch * static_cast<float>(i));
    }
}

// The key serves as filter value, as part of the object's name and, except for "all", as the
// visible number. A new chip therefore needs a key that reads well in front of the unit and that
// GetFilteredRoutes understands.
void PexorDemoUiBootstrap::FilterButton(RectTransform* parent, float x, float y, float width,
                                        std::string_view key) {
    const std::string caption = key == "all" ? PexorWidgetBuilders::T("filter.all")
                                             : std::string(key) + " " + PexorWidgetBuilders::T("unit.min");
    const bool selected = _routeFilter == key;
    // The handler takes its own string: key is only a view, and the text behind it needn't outlive
    // this call, while the tap comes later.
    _ui.UiButton(parent, "Filter_" + std::string(key), x, y, width, ChipHeight, caption,
                 selected ? PexorButtonStyle::Dark : PexorButtonStyle::Secondary,
                 [this, filter = std::string(key)] {
                     _routeFilter = filter;
                     // Has to stay the last step. It rebuilds the screen this chip sits on, so the
                     // chip and its captured key may be gone when it returns.
                     BuildRoutesScreen();
                 });
}

// Lays out one card at fixed offsets from its top left corner. A null route draws nothing and
// leaves its slot blank, because y comes from the position in the list.
void PexorDemoUiBootstrap::BuildRouteCard(RectTransform* parent, const Data::RouteRef& route, int routeIndex,
                                          float y) {
    if (!route) return;
    // Decides the badge and the button's caption and style as well as the accent. It is read at
    // build time, so a new selection shows only after a rebuild.
    const bool selected = route->id == Routes::RouteSelectionState::SelectedRouteId();
    const Engine::UI::Color accent = selected ? Theme::Primary : Theme::Border;
    const int points = static_cast<int>(route->points.size());

    RectTransform* card = PexorWidgetBuilders::Card(parent, "Route_" + route->id, Margin, y, ContentWidth,
                                                    CardHeight, Theme::Surface, accent, 18);
    // Padded to two digits: index 3 appears as 03, while 12 stays 12.
    _ui.RoundedLabel(card, "Number", 16, 18, 42, 42, Format("{0:00}", {routeIndex}), 18, Theme::Gold,
                     Theme::SurfaceWarm, Theme::Border, 9);
    _ui.FitLabel(card, "Title", 74, 16, 188, 42, FormatRouteCardTitle(route.get()), 19, 14, FontStyle::Bold,
                 Theme::Ink, TextAnchor::UpperLeft);
    _ui.FitLabel(card, "Description", 74, 58, 220, 36, FormatRouteDescription(route.get()), 14, 11,
                 FontStyle::Normal, Theme::Muted, TextAnchor::UpperLeft);
    if (selected) {
        // The selected route shows the active mark in place of its own badge; both pills use the
        // same name and position.
        _ui.Pill(card, "Badge", 270, 18, 60, 30, PexorWidgetBuilders::T("route.active"), Theme::Primary,
                 Theme::PrimarySoft, Theme::Primary);
    } else {
        _ui.Pill(card, "Badge", 270, 18, 60, 30, GetRouteBadge(route.get()), Theme::Muted, Theme::SurfaceWarm,
                 Theme::Border);
    }
    _ui.FitLabel(
        card, "Meta", 16, 101, 230, 22,
        PexorWidgetBuilders::Tf("route.meta", {GetRouteDuration(route.get()),
                                               FormatDistance(GetRouteDistance(route.get())), points}),
        14, 11, FontStyle::Bold, Theme::Ink, TextAnchor::UpperLeft);
    PexorWidgetBuilders::Progress(card, "Progress", 16, 136, 185, 6, GetProgress01(route.get()), accent,
                                  Theme::Border);
    _ui.Label(card, "Count", 212, 127, 42, 24, Format("{0}/{1}", {GetVisitedCount(route.get()), points}), 15,
              FontStyle::Normal, Theme::Muted, TextAnchor::UpperLeft);
    // Selecting another route stops a running walk and refreshes (the route
    // handler); the route already selected only opens its details.
    _ui.UiButton(card, "Select", 242, 116, 92, 40,
                 PexorWidgetBuilders::T(selected ? "route.open" : "route.select"),
                 selected ? PexorButtonStyle::Primary : PexorButtonStyle::Dark, [this, routeId = route->id] {
                     // The selection must be set before the page changes: the details page has no
                     // route parameter and shows whichever route is selected.
                     Routes::RouteSelectionState::SetSelectedRoute(routeId);
                     ShowScreen("RouteDetails");
                 });
}

}  // namespace Pexor::Features::UI
