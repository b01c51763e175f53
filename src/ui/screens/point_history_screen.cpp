// The point history: one point's title, subtitle and story, opened from a
// row of the route details timeline. Viewing it changes no progress and no
// selection. Rebuilt for the same point on every refresh of all screens.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Theme = PexorUiTheme;

namespace {

// Used both to measure the story and to size its label. The two must agree, or the text would wrap
// differently from the measurement and the height would not fit.
constexpr float StoryTextWidth = 318;
constexpr float MinStoryHeight = 280;
constexpr float MinContentHeight = 760;

}  // namespace

// Turns the measured text height into the story's height, the back button's y and the page height.
// A text of 400.2 gives 417, 789 and 879; a short one of 100 is raised to 280, with the button at
// 652 and the page at 760.
PexorDemoUiBootstrap::StoryLayout PexorDemoUiBootstrap::LayOutPointHistoryStory(float neededTextHeight) {
    const float h = std::max(MinStoryHeight, std::ceil(neededTextHeight) + 16);
    // 372 is the card's top at 320, the 32 units of padding around the text and a gap of 20. 462
    // adds the button's 54 and 36 below it. Moving the card or resizing the button means changing
    // these sums too.
    return {h, 372 + h, std::max(MinContentHeight, 462 + h)};
}

void PexorDemoUiBootstrap::BuildPointHistoryScreen() {
    RectTransform* screen = _pointHistoryScreen.Get();
    if (!screen) return;
    const auto back = [this] { ShowScreen("RouteDetails"); };

    // The point is kept as two ids and looked up again on each build. An unknown route and an
    // unknown point both end in the "not found" page.
    const Data::RouteRef route = GetRouteById(_historyRouteId);
    const Data::RoutePointDefinition* point = nullptr;
    if (route) {
        auto found =
            std::find_if(route->points.begin(), route->points.end(),
                         [&](const Data::RoutePointDefinition& p) { return p.id == _historyPointId; });
        // Points into the route's own list, so it may be used only while `route` holds that list.
        if (found != route->points.end()) point = &*found;
    }
    if (!point) {
        PexorWidgetBuilders::PrepareScreen(screen, Theme::Background);
        PexorWidgetBuilders::SquareButton(screen, "Back", Margin, 52, "‹", back);
        _ui.Label(screen, "Title", Margin, 118, ContentWidth, 54, PexorWidgetBuilders::T("history.notFound"),
                  30, FontStyle::Bold, Theme::Ink, TextAnchor::UpperLeft);
        return;
    }

    // The height is provisional; the last line replaces it once the story has been measured.
    RectTransform* content =
        PexorWidgetBuilders::PrepareScrollScreen(screen, Theme::Background, MinContentHeight);
    PexorWidgetBuilders::SquareButton(content, "Back", Margin, 52, "‹", back);
    _ui.Label(content, "Eyebrow", Margin, 112, ContentWidth, 22, PexorWidgetBuilders::T("history.title"), 14,
              FontStyle::Bold, Theme::Faint, TextAnchor::UpperLeft);
    _ui.FitLabel(content, "PointTitle", Margin, 148, ContentWidth, 72, point->name, 32, 21, FontStyle::Bold,
                 Theme::Ink, TextAnchor::UpperLeft);
    _ui.FitLabel(content, "PointSubtitle", Margin, 224, ContentWidth, 38,
                 GetPointSubtitle(route.get(), point), 17, 14, FontStyle::Normal, Theme::Muted,
                 TextAnchor::UpperLeft);
    _ui.Label(content, "PreviewNotice", Margin, 276, ContentWidth, 28,
              PexorWidgetBuilders::T("history.preview"), 14, FontStyle::Normal, Theme::Faint,
              TextAnchor::UpperLeft);

    RectTransform* fill = PexorWidgetBuilders::Card(content, "Story", Margin, 320, ContentWidth, 320,
                                                    Theme::Surface, Theme::Border, 16);
    // The story may come from the catalogue: shown as typed, markup and all.
    Engine::UI::Text* story =
        _ui.Label(fill, "StoryText", 16, 16, StoryTextWidth, 280, GetReachedDescription(point), 17,
                  FontStyle::Normal, Theme::Ink, TextAnchor::UpperLeft);
    // Both settings affect how tall the text comes out, so they are made before it is measured
    // below. With rich text off, tags count as ordinary characters.
    story->supportRichText = false;
    story->lineSpacing = 1;

    // The card grows with its story; the way back follows below it.
    const StoryLayout layout = LayOutPointHistoryStory(story->PreferredHeightForWidth(StoryTextWidth));
    const float h = layout.storyHeight;
    story->rectTransform()->sizeDelta = {StoryTextWidth, h};
    // The extra 32 keeps 16 units above and below the story, matching the label's offset of 16
    // inside the card.
    PexorWidgetBuilders::ResizeCard(fill, ContentWidth, h + 32);

    _ui.UiButton(content, "BackToRoute", Margin, layout.backButtonY, ContentWidth, 54,
                 PexorWidgetBuilders::T("history.back"), PexorButtonStyle::Primary, back);
    // Without this the page would stay at its minimum height, and a long story would push the back
    // button beyond the end of the content.
    content->sizeDelta = {PageWidth, layout.contentHeight};
}

}  // namespace Pexor::Features::UI
