// The point-reached page: over the camera view, a sheet with the reached
// point's name, a reward line, the route's progress and the point's story,
// and two buttons that confirm the point and lead on to the next one. The
// sheet is either a low panel above the bottom bar or a tall panel over the
// lower 60 % of the page that hides the bar. Rebuilt on every refresh of all
// screens; the story keeps its reading place across rebuilds while route,
// point and language stay the same.

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/scrollbar.h"
#include "engine/ui/text.h"
#include "src/catalog/pexor_language_state.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::UI::Color;
using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Theme = PexorUiTheme;

namespace {

// Each rebuild lays out the low and the tall panel together and then shows one of them, so a tap
// on a header only switches panels and builds nothing. The choice lives in _inspectionExpanded,
// which outlives the rebuild and is also read by the bottom bar, so the flag has to be set before
// the bar is updated. The story's scroll position travels from the old page to the new one in a
// local, read before the references are cleared and put back once the new text is laid out.
// Buttons on both panels come from one builder and hand on the route and point they were built
// for.
constexpr float CollapsedHeight = 142;
constexpr float ExpandedShare = 0.6f;
// The tall panel's header ends at 50 + 68 = 118, so the story starts 14 units below it. The
// viewport height further down subtracts 232, which is this 132 plus 100 for the button row and
// its gaps; moving the story means changing both numbers.
constexpr float DescriptionTop = 132;
constexpr float DescriptionLineSpacing = 1.08f;
constexpr float ScrollSensitivity = 28;

std::string T(std::string_view key) { return PexorWidgetBuilders::T(key); }

// A bottom-anchored panel filled with a plain image.
RectTransform* Panel(RectTransform* parent, std::string_view name, float x, float bottom, float width,
                     float height) {
    RectTransform* panel = PexorWidgetBuilders::RectBottom(parent, name, x, bottom, width, height);
    panel->gameObject()->AddComponent<Engine::UI::Image>()->color = Theme::Surface;
    return panel;
}

}  // namespace

void PexorDemoUiBootstrap::BuildPointReachedScreen() {
    RectTransform* root = _pointReachedScreen.Get();
    if (!root) return;
    // Key and position are copied out first, because the lines below clear both members and the
    // page is then prepared anew. With no earlier scroll view the position defaults to 1, the top
    // of the story.
    const std::string oldKey = _inspectionScrollKey;
    const Engine::UI::ScrollRect* oldScroll = _inspectionScroll.Get();
    const float oldPosition = oldScroll ? oldScroll->verticalNormalizedPosition() : 1.0f;

    // Cleared before anything can return early, so the page without a point leaves no reference to
    // the old panels behind. An emptied key can't match a later one either, since a real key
    // always contains two slashes.
    _inspectionScroll = nullptr;
    _inspectionScrollKey.clear();
    _inspectionCollapsedPanel = nullptr;
    _inspectionExpandedPanel = nullptr;
    PexorWidgetBuilders::PrepareScreen(root, Color::Clear());

    // The route last reached wins over the selected one, so the sheet stays with the walk that led
    // here. Without a reached point, the current point of that same route stands in; if that is
    // missing too, the empty page follows.
    const Data::RouteRef route = _lastReachedRoute ? _lastReachedRoute : GetSelectedRoute();
    Data::PointRef point = _lastReachedPoint;
    if (!point && route) {
        if (const Data::RoutePointDefinition* current = GetCurrentPoint(route.get()))
            point = Data::PointRef(route, current);
    }
    if (!route || !point) {
        // The flag has to drop before the bar is updated below: UpdateBottomNavigation hides the
        // bar while it is set and this page is shown, which would leave the empty page without
        // tabs.
        _inspectionExpanded = false;
        // Prepared a second time because the first pass gave the page a clear background, meant
        // for a sheet over the camera; the empty page needs a solid one.
        PexorWidgetBuilders::PrepareScreen(root, Theme::Background);
        _ui.Label(root, "Title", 20, 64, 350, 42, T("reached.emptyTitle"), 32, FontStyle::Bold, Theme::Ink,
                  TextAnchor::UpperLeft);
        _ui.UiButton(root, "Back", 20, 130, 350, 56, T("reached.backRoute"), PexorButtonStyle::Primary,
                     [this] { ShowScreen("RouteDetails"); });
        // No sheet any more: a bar hidden for an expanded sheet comes back.
        UpdateBottomNavigation(ShownScreenIdOr("PointReached"));
        return;
    }

    // As wide as the safe area and centred on the page column, so on a wider
    // screen the sheet reaches beyond the 390-unit column.
    float width = 0;
    // A safe area that exists but has no width yet isn't replaced by the canvas; it falls through
    // to PageWidth below, as does a root with no canvas.
    if (const RectTransform* safeArea = _safeAreaRoot.Get()) {
        width = safeArea->rect().width;
    } else if (Engine::UI::Canvas* canvas = root->rootCanvas()) {
        if (const auto* canvasRect = canvas->gameObject()->GetComponent<RectTransform>())
            width = canvasRect->rect().width;
    }
    if (width <= 0) width = PageWidth;
    // Negative on screens wider than the column: a width of 500 against the 390-unit column gives
    // -55, so the panel sticks out by 55 units on each side.
    const float panelX = (PageWidth - width) / 2;
    // Content keeps at least 20 units free on either side: a panel 320 wide caps it at 280. Both
    // helper methods repeat this formula from the panel width, so a change here must be made there
    // too, or buttons and story no longer line up with the header.
    const float contentWidth = std::min(ContentWidth, width - 40);
    const float contentX = (width - contentWidth) / 2;

    RectTransform* collapsed =
        Panel(root, "InspectionCollapsed", panelX, BottomNavHeight, width, CollapsedHeight);
    _inspectionCollapsedPanel = collapsed;
    PexorWidgetBuilders::RectImage(collapsed, "TopBorder", 0, 0, width, 1, Theme::Border, 0);
    RectTransform* collapsedHeader =
        PexorWidgetBuilders::Rect(collapsed, "Header", contentX, 10, contentWidth, 54);
    // The whole header strip takes the tap, not just the chevron. The title is 40 units narrower
    // than the strip, which leaves 14 units between it and the icon.
    PexorWidgetBuilders::MakeClickable(collapsedHeader, [this] { SetInspectionExpanded(true); });
    _ui.FitLabel(collapsedHeader, "Title", 0, 0, contentWidth - 40, 54, point->name, 21, 15, FontStyle::Bold,
                 Theme::Ink, TextAnchor::MiddleLeft);
    PexorWidgetBuilders::Icon(collapsedHeader, "Expand", contentWidth - 26, 16, 22, 22, "chev-up",
                              Theme::Primary);
    // A row at 75 with buttons 52 high ends at 127, leaving 15 of the panel's 142 units below it.
    BuildInspectionActions(collapsed, route, point, 75, width);

    const float height = std::max(0.0f, ExpandedShare * root->rect().height);
    RectTransform* expanded = Panel(root, "InspectionExpanded", panelX, 0, width, height);
    _inspectionExpandedPanel = expanded;
    PexorWidgetBuilders::RectImage(expanded, "TopBorder", 0, 0, width, 1, Theme::Border, 0);
    PexorWidgetBuilders::RectImage(expanded, "Handle", (width - 42) / 2, 11, 42, 4, Theme::Border, 2);
    _ui.Label(expanded, "Reward", contentX, 25, 150, 20, T("reached.reward"), 13, FontStyle::Bold,
              Theme::Primary, TextAnchor::UpperLeft);
    _ui.Label(expanded, "RouteProgress", width - contentX - 182, 25, 182, 20,
              PexorWidgetBuilders::Tf("reached.routeProgress",
                                      {GetVisitedCount(route.get()), static_cast<int>(route->points.size()),
                                       GetRouteIndex(route.get())}),
              13, FontStyle::Normal, Theme::Faint, TextAnchor::UpperRight);
    RectTransform* expandedHeader =
        PexorWidgetBuilders::Rect(expanded, "Header", contentX, 50, contentWidth, 68);
    PexorWidgetBuilders::MakeClickable(expandedHeader, [this] { SetInspectionExpanded(false); });
    _ui.FitLabel(expandedHeader, "Title", 0, 0, contentWidth - 40, 68, point->name, 27, 17, FontStyle::Bold,
                 Theme::Ink, TextAnchor::MiddleLeft);
    PexorWidgetBuilders::Icon(expandedHeader, "Collapse", contentWidth - 26, 23, 22, 22, "chev-down",
                              Theme::Primary);

    // The locale is part of the key because a translated story has another length, so the same
    // normalized position would land on a different passage.
    _inspectionScrollKey = route->id + "/" + point->id + "/" + Data::PexorLanguageState::CurrentLocale();
    // The viewport ends 100 units above the panel's bottom edge. A page 800 high gives a panel of
    // 480 and a viewport of 248, which runs from 132 to 380, while the buttons start at 480 - 74 =
    // 406. Panels lower than 352 get the minimum of 120 instead.
    BuildInspectionDescription(expanded, GetReachedDescription(point.get()), std::max(120.0f, height - 232),
                               width);
    // Has to follow the description build, which creates the new scroll view and leaves it at the
    // top.
    if (_inspectionScrollKey == oldKey) {
        if (Engine::UI::ScrollRect* scroll = _inspectionScroll.Get())
            scroll->SetVerticalNormalizedPosition(oldPosition);
    }
    BuildInspectionActions(expanded, route, point, height - 74, width);

    // Passes the kept flag through the setter so that the freshly built panels and the bar follow
    // it; until this call neither panel has been switched off.
    SetInspectionExpanded(_inspectionExpanded);
}

// Works on whatever panels exist: a missing one is skipped, yet the flag is still stored and the
// next rebuild applies it. The bar comes last because its visibility is worked out from that flag.
void PexorDemoUiBootstrap::SetInspectionExpanded(bool expanded) {
    _inspectionExpanded = expanded;
    if (RectTransform* panel = _inspectionCollapsedPanel.Get()) panel->gameObject()->SetActive(!expanded);
    if (RectTransform* panel = _inspectionExpandedPanel.Get()) panel->gameObject()->SetActive(expanded);
    UpdateBottomNavigation(ShownScreenIdOr("PointReached"));
}

// Both buttons confirm the point: it is stored as visited and the walk goes on.
void PexorDemoUiBootstrap::BuildInspectionActions(RectTransform* parent, const Data::RouteRef& route,
                                                  const Data::PointRef& point, float y, float panelWidth) {
    const float contentWidth = std::min(ContentWidth, panelWidth - 40);
    const float x0 = (panelWidth - contentWidth) / 2;
    // Two equal buttons share the content width around a 14-unit gap. With content capped at 280
    // in a 320-unit panel, each is 133 wide; the first starts at 20 and the second at 167, ending
    // at 300.
    const float buttonWidth = (contentWidth - 14) / 2;
    // Holds its own copies of the route and point references, so a tap confirms what this sheet
    // shows even if the last reached point has changed since the build.
    const auto confirm = [this, route, point] { CompleteInspectionAndContinue(route, point); };
    _ui.UiButton(parent, "Seen", x0, y, buttonWidth, 52, T("reached.seen"), PexorButtonStyle::Secondary,
                 confirm);
    _ui.UiIconButton(parent, "Next", x0 + buttonWidth + 14, y, buttonWidth, 52, "arrow-right",
                     T("reached.next"), PexorButtonStyle::Primary, confirm);
}

// Builds the scrolling story in three steps: a clipped viewport, a text measured at its final
// width, and a scrollbar if the text is too tall. The viewport height must be above zero, as the
// scrollbar's size is a ratio of it; the caller passes at least 120.
void PexorDemoUiBootstrap::BuildInspectionDescription(RectTransform* parent, std::string_view description,
                                                      float viewportHeight, float panelWidth) {
    const float contentWidth = std::min(ContentWidth, panelWidth - 40);
    // The 20 units taken off keep the text clear of the scrollbar, which starts 6 units from the
    // right edge. They stay free without a scrollbar too, so the text is measured only once.
    const float textWidth = contentWidth - 20;

    RectTransform* viewport =
        PexorWidgetBuilders::Rect(parent, "DescriptionViewport", (panelWidth - contentWidth) / 2,
                                  DescriptionTop, contentWidth, viewportHeight);
    Engine::GameObject* viewportObject = viewport->gameObject();
    viewportObject->AddComponent<Engine::UI::Image>()->color = Color::Clear();
    viewportObject->AddComponent<Engine::UI::RectMask2D>();
    auto* scroll = viewportObject->AddComponent<Engine::UI::ScrollRect>();
    _inspectionScroll = scroll;

    RectTransform* content =
        PexorWidgetBuilders::Rect(viewport, "DescriptionContent", 0, 0, textWidth, viewportHeight);
    Engine::UI::Text* text = _ui.Label(content, "Desc", 0, 0, textWidth, viewportHeight, description, 17,
                                       FontStyle::Normal, Theme::Ink, TextAnchor::UpperLeft);
    // Font, markup and line spacing all affect the wrapped height, so they are set before the text
    // is measured below. Without a configured font the label keeps its own.
    if (_ui.homeTextFont) text->font = _ui.homeTextFont;
    // Catalogue text: markup in it shows as typed.
    text->supportRichText = false;
    text->lineSpacing = DescriptionLineSpacing;

    // The content is never shorter than the viewport, and longer text gets 8 units of room at its
    // end. A measured 400.3 becomes 401 + 8 = 409.
    const float contentHeight =
        std::max(viewportHeight, std::ceil(text->PreferredHeightForWidth(textWidth)) + 8);
    content->sizeDelta = {textWidth, contentHeight};
    text->rectTransform()->sizeDelta = {textWidth, contentHeight};

    scroll->viewport = viewport;
    scroll->content = content;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->movementType = Engine::UI::ScrollRect::MovementType::Clamped;
    scroll->scrollSensitivity = ScrollSensitivity;

    // One unit of tolerance: in a viewport of 248, content of 249 gets no scrollbar. Content of
    // 409 does, and its handle covers 248 / 409, about 0.61 of the track.
    if (contentHeight > viewportHeight + 1) {
        RectTransform* bar = PexorWidgetBuilders::RectImage(
            viewport, "DescriptionScrollbar", contentWidth - 6, 0, 4, viewportHeight, Theme::Border, 0);
        RectTransform* handle = PexorWidgetBuilders::RectImage(bar, "Handle", 0, 0, 0, 0, Theme::Faint, 0);
        PexorWidgetBuilders::Stretch(handle);
        auto* scrollbar = bar->gameObject()->AddComponent<Engine::UI::Scrollbar>();
        scrollbar->handleRect = handle;
        scrollbar->targetGraphic = bar->gameObject()->GetComponent<Engine::UI::Image>();
        scrollbar->direction = Engine::UI::Scrollbar::Direction::BottomToTop;
        scrollbar->SetSize(std::clamp(viewportHeight / contentHeight, 0.0f, 1.0f));
        scroll->verticalScrollbar = scrollbar;
        scroll->verticalScrollbarVisibility = Engine::UI::ScrollRect::ScrollbarVisibility::AutoHide;
    }
    // Starts at the top, after content and viewport are assigned and sized. The caller may then
    // move it to the remembered position.
    scroll->SetVerticalNormalizedPosition(1);
}

}  // namespace Pexor::Features::UI
