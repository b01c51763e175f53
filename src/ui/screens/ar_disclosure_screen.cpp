// The AR disclosure page: before the first AR walk of each run the visitor
// learns that AR uses a Google service that processes camera and location
// data, and may open the documents that govern it. Continuing accepts for the
// rest of the run; back and cancel return to where the walk was begun. The
// document links only open the browser.

#include "engine/io/url_opener.h"
#include "engine/ui/rect_transform.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Theme = PexorUiTheme;

void PexorDemoUiBootstrap::BuildArDisclosureScreen() {
    RectTransform* content =
        PexorWidgetBuilders::PrepareScrollScreen(_arDisclosureScreen.Get(), Theme::Background, 780);
    if (!content) return;
    const auto T = [](std::string_view key) { return PexorWidgetBuilders::T(key); };
    // Whether a browser took the address does not change the page.
    const auto link = [](const char* url) { return [url] { Engine::UrlOpener::Open(url); }; };

    PexorWidgetBuilders::SquareButton(content, "Back", 20, 52, "‹", [this] { CancelArDisclosure(); });
    _ui.Label(content, "Title", 20, 110, 350, 52, T("ar.disclosure.title"), 34, FontStyle::Bold, Theme::Ink,
              TextAnchor::UpperLeft);
    RectTransform* notice = PexorWidgetBuilders::Card(content, "GoogleArNotice", 20, 180, 350, 178,
                                                      Theme::SurfaceWarm, Theme::Border, 16);
    _ui.FitLabel(notice, "Body", 16, 18, 318, 138, T("ar.disclosure.body"), 19, 15, FontStyle::Normal,
                 Theme::Ink, TextAnchor::UpperLeft);

    _ui.UiButton(content, "GoogleArData", 20, 376, 350, 48, T("ar.disclosure.googleData"),
                 PexorButtonStyle::Secondary, link(GoogleArDataUrl));
    _ui.UiButton(content, "GooglePrivacy", 20, 432, 350, 48, T("ar.disclosure.googlePrivacy"),
                 PexorButtonStyle::Secondary, link(GooglePrivacyUrl));
    _ui.UiButton(content, "PexorPrivacy", 20, 488, 350, 48, T("ar.disclosure.appPrivacy"),
                 PexorButtonStyle::Secondary, link(PrivacyUrl));
    _ui.UiButton(content, "PexorTerms", 20, 544, 350, 48, T("ar.disclosure.terms"),
                 PexorButtonStyle::Secondary, link(TermsUrl));
    _ui.UiButton(content, "Continue", 20, 620, 350, 54, T("ar.disclosure.continue"),
                 PexorButtonStyle::Primary, [this] { ContinueAfterArDisclosure(); });
    _ui.UiButton(content, "Cancel", 20, 684, 350, 54, T("ar.disclosure.cancel"), PexorButtonStyle::Ghost,
                 [this] { CancelArDisclosure(); });
}

}  // namespace Pexor::Features::UI
