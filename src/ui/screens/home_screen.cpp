// The home screen: the product's name, the selected route with its progress
// as the current walk, the way to the route list and on into AR, and three
// figures. Rebuilt from scratch on every refresh of all screens.

#include "engine/core/game_object.h"
#include "engine/io/invariant_format.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::Invariant::Format;
using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Theme = PexorUiTheme;

namespace {

// Both are drawn exactly as written here; unlike the other wording on the screen they are not
// looked up by key through T.
constexpr const char* ProductWord = "Pexor";
constexpr const char* ProductLetter = "P";

// The caption of a UiButton: the "Text" in the card's "Fill".
Engine::UI::Text* ButtonCaption(const Engine::UI::Button* button) {
    // Each step of the search can end in null, so the result is null when the button, its "Fill",
    // the "Text" object or the text component is absent. Renaming either child would have the same
    // effect.
    if (!button) return nullptr;
    const Engine::GameObject* fill = button->gameObject()->FindChild("Fill");
    const Engine::GameObject* caption = fill ? fill->FindChild("Text") : nullptr;
    return caption ? caption->GetComponent<Engine::UI::Text>() : nullptr;
}

}  // namespace

// Reads the selected route and its progress afresh and lays the screen out from top to bottom in
// fixed coordinates. The buttons' callbacks capture only `this`, because they run on a later
// press, when the locals of this build are gone.
void PexorDemoUiBootstrap::BuildHomeScreen() {
    RectTransform* screen = _homeScreen.Get();
    if (!screen) return;
    PexorWidgetBuilders::PrepareScreen(screen, Theme::Background);

    const Data::RouteRef route = GetSelectedRoute();
    const int visited = GetVisitedCount(route.get());
    // Without a selected route the total is 0, and the card falls back to the "route.notSelected"
    // title and "-" as its description.
    const int points = route ? static_cast<int>(route->points.size()) : 0;
    const auto T = [](std::string_view key) { return PexorWidgetBuilders::T(key); };

    // The two lines take the outer thirds of a 390 unit width: 0 to 130 and 260 to 390. The middle
    // third keeps the background.
    PexorWidgetBuilders::RectImage(screen, "TopGreenLine", 0, 0, 130, 3, Theme::Primary, 0);
    PexorWidgetBuilders::RectImage(screen, "TopRedLine", 260, 0, 130, 3, Theme::Danger, 0);
    _ui.RoundedLabel(screen, "BrandTile", 20, 67, 32, 32, ProductLetter, 20, Theme::White, Theme::Primary,
                     Theme::Primary, 8);
    _ui.Label(screen, "City", 62, 70, 214, 28, T("city"), 14, FontStyle::Bold, Theme::Muted, TextAnchor::UpperLeft);
    _ui.GeoChip(screen, 307, 69);
    _ui.HomeText(screen, "Title", 20, 126, 350, 74, ProductWord, 58, TextAnchor::UpperLeft);
    _ui.Label(screen, "Subtitle", 20, 207, 330, 50, T("home.subtitle"), 19, FontStyle::Normal, Theme::Muted,
              TextAnchor::UpperLeft);

    // What goes into the card is placed relative to it, so the label at y 17 stands about 279 down
    // the screen.
    RectTransform* card = PexorWidgetBuilders::Card(screen, "CurrentWalk", 20, 262, 350, 145, Theme::SurfaceWarm,
                                                    Theme::Border, 16);
    _ui.Label(card, "Eyebrow", 16, 17, 210, 22, T("home.current"), 12, FontStyle::Bold, Theme::Faint,
              TextAnchor::UpperLeft);
    _ui.Label(card, "ProgressText", 282, 17, 50, 22, Format("{0} / {1}", {visited, points}), 14, FontStyle::Bold,
              Theme::Gold, TextAnchor::UpperRight);
    _ui.HomeFitText(card, "RouteTitle", 16, 53, 300, 32,
                    route ? FormatHeroRouteTitle(route.get()) : T("route.notSelected"), 20, 14, TextAnchor::UpperLeft);
    _ui.FitLabel(card, "RouteSubtitle", 16, 87, 310, 24, route ? FormatRouteDescription(route.get()) : "-", 15, 11,
                 FontStyle::Normal, Theme::Muted, TextAnchor::UpperLeft);
    // The bar ends at x 302, six units before the count at 308. Both centre on y 122: 119 plus
    // half of 6, and 111 plus half of 22.
    PexorWidgetBuilders::Progress(card, "Progress", 16, 119, 286, 6, GetProgress01(route.get()), Theme::Gold);
    _ui.Label(card, "ProgressCount", 308, 111, 28, 22, Format("{0}/{1}", {visited, points}), 14, FontStyle::Normal,
              Theme::Muted, TextAnchor::MiddleRight);

    _ui.UiIconButton(screen, "OpenRoutes", 20, 421, 350, 56, "arrow-right", T("home.openRoutes"),
                     PexorButtonStyle::Primary, [this] { ShowScreen("Routes"); });
    Engine::UI::Button* resume = _ui.UiButton(screen, "Continue", 20, 486, 350, 54, FormatContinueLabel(),
                                              PexorButtonStyle::Secondary, [this] { BeginArWalk(); });
    // Has to follow UiButton, which creates the caption that is restyled here.
    _ui.ConfigureHomeText(ButtonCaption(resume));

    PexorWidgetBuilders::RectImage(screen, "StatsDivider", 20, 566, 350, 1, Theme::Border, 0);
    const std::string routeCount = Engine::Invariant::ToString(static_cast<int>(_routes.size()));
    const std::string pointCount = Engine::Invariant::ToString(GetTotalUniquePoints());
    // The columns are 97 units apart, with the second at 195, half of the 390 unit width. The
    // first two show totals over the catalogue, not the selected route; the third has the fixed
    // word "AR" in place of a number.
    _ui.Stat(screen, 98, 588, routeCount, T("home.stat.routes"));
    _ui.Stat(screen, 195, 588, pointCount, T("home.stat.points"));
    _ui.Stat(screen, 292, 588, "AR", T("home.stat.ar"));
}

// Fixed at build time; during a walk the screens refresh on every tick, so
// it follows the distance.
std::string PexorDemoUiBootstrap::FormatContinueLabel() const {
    const Navigation::NavigationSessionController* controller = navigationSessionController.Get();
    // A missing controller and a distance of zero both give the plain caption. A distance of 412.6
    // is rounded to "413" before the unit is added.
    if (controller && controller->CurrentDistanceMeters() > 0.0f) {
        const std::string distance =
            Format("{0:F0} {1}", {controller->CurrentDistanceMeters(), PexorWidgetBuilders::T("unit.meter")});
        // Number and unit go in as one argument, so the translated sentence decides where the
        // distance stands.
        return PexorWidgetBuilders::Tf("home.continue", {distance});
    }
    return PexorWidgetBuilders::T("home.continuePlain");
}

}  // namespace Pexor::Features::UI
