// The AR disclosure page: before the first AR walk of each run the visitor
// learns that AR uses a Google service that processes camera and location
// data, and may open the documents that govern it. Continuing accepts for the
// rest of the run; back and cancel return to where the walk was begun. The
// document links only open the browser.

#include <algorithm>
#include <cmath>

#include "engine/io/url_opener.h"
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

constexpr float ContentHeight = 780;
constexpr float NoticeHeight = 178;
constexpr float BodyWidth = 318;
constexpr float BodyHeight = 138;
constexpr int BodyMinSize = 15;

float BodyHeightAtSmallestSize(const Engine::UI::Text& body) {
    Engine::UI::TextGenerationSettings settings = body.GetGenerationSettings({BodyWidth, 0});
    settings.fontSize = BodyMinSize;
    return std::ceil(Engine::UI::TextLayout::PreferredHeight(body.text, settings, BodyWidth));
}

}  // namespace

void PexorDemoUiBootstrap::BuildArDisclosureScreen() {
    RectTransform* content =
        PexorWidgetBuilders::PrepareScrollScreen(_arDisclosureScreen.Get(), Theme::Background, ContentHeight);
    if (!content) return;
    const auto T = [](std::string_view key) { return PexorWidgetBuilders::T(key); };
    // Whether a browser took the address does not change the page.
    const auto link = [](const char* url) { return [url] { Engine::UrlOpener::Open(url); }; };

    PexorWidgetBuilders::SquareButton(content, "Back", 20, 52, "‹", [this] { CancelArDisclosure(); });
    _ui.Label(content, "Title", 20, 110, 350, 52, T("ar.disclosure.title"), 34, FontStyle::Bold, Theme::Ink,
              TextAnchor::UpperLeft);
    RectTransform* notice = PexorWidgetBuilders::Card(content, "GoogleArNotice", 20, 180, 350, NoticeHeight,
                                                      Theme::SurfaceWarm, Theme::Border, 16);
    Engine::UI::Text* body = _ui.FitLabel(notice, "Body", 16, 18, BodyWidth, BodyHeight, T("ar.disclosure.body"),
                                          19, BodyMinSize, FontStyle::Normal, Theme::Ink, TextAnchor::UpperLeft);
    // The visitor must be able to read all of it: a body too long for its box
    // even at the smallest size grows the card, and the links move down.
    const float grow = std::max(0.0f, BodyHeightAtSmallestSize(*body) - BodyHeight);
    if (grow > 0) {
        body->rectTransform()->sizeDelta = {BodyWidth, BodyHeight + grow};
        PexorWidgetBuilders::ResizeCard(notice, 350, NoticeHeight + grow);
        content->sizeDelta = {390, ContentHeight + grow};
    }

    _ui.UiButton(content, "GoogleArData", 20, 376 + grow, 350, 48, T("ar.disclosure.googleData"),
                 PexorButtonStyle::Secondary, link(GoogleArDataUrl));
    _ui.UiButton(content, "GooglePrivacy", 20, 432 + grow, 350, 48, T("ar.disclosure.googlePrivacy"),
                 PexorButtonStyle::Secondary, link(GooglePrivacyUrl));
    _ui.UiButton(content, "PexorPrivacy", 20, 488 + grow, 350, 48, T("ar.disclosure.appPrivacy"),
                 PexorButtonStyle::Secondary, link(PrivacyUrl));
    _ui.UiButton(content, "PexorTerms", 20, 544 + grow, 350, 48, T("ar.disclosure.terms"),
                 PexorButtonStyle::Secondary, link(TermsUrl));
    _ui.UiButton(content, "Continue", 20, 620 + grow, 350, 54, T("ar.disclosure.continue"),
                 PexorButtonStyle::Primary, [this] { ContinueAfterArDisclosure(); });
    _ui.UiButton(content, "Cancel", 20, 684 + grow, 350, 54, T("ar.disclosure.cancel"), PexorButtonStyle::Ghost,
                 [this] { CancelArDisclosure(); });
}

}  // namespace Pexor::Features::UI
