/*
 * Checks the notice that stands between the wish to begin an AR walk and the walk itself: its
 * layout, its texts in two languages, its four document links and its three ways out. The tests
 * open it through BeginArWalk, which shows the notice as long as consent has not been given in
 * this run. Continue gives consent and starts navigation, Back and Cancel return to the screen the
 * walk was begun from, and the links leave both consent and screen as they are. Consent lasts
 * until the runtime is reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/url_opener.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "walk_screens_support.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Features::UI::PexorUiTheme;

// Paths given to TextOf start at the scrolled content, not at the screen root. Content() is looked
// up on each call because a change of language rebuilds the page.
class ScreenArDisclosureTest : public WalkScreensTest {
protected:
    Engine::GameObject* Page() const { return ScreenRoot("ArDisclosure"); }
    Engine::GameObject* Content() const { return Find("Scroll/Content", Page()); }
    std::string TextOf(std::string_view path) const { return ReadText(path, Content()).text; }

    // The disclosure shown as a walk begun from `from` would show it.
    void OpenFrom(std::string_view from) {
        // The screen shown at this moment is the one Back and Cancel should return to, so it must
        // be set before the walk is begun. The assertion ends only this helper, not the calling
        // test, and it fails if consent was already given in the same run.
        Probe().ShowScreen(from);
        Probe().BeginArWalk();
        ASSERT_EQ(Shown(), "ArDisclosure");
    }
};

TEST_F(ScreenArDisclosureTest, LaysOutTheNoticeAndItsButtons) {
    StartShell();
    OpenFrom("Home");
    EXPECT_TRUE(RectIs(Content(), {0, 0, 390, 780}));
    // The four links are 48 high with steps of 56, from 376 to 544. The growing-card test below
    // uses these same numbers as its base, so a change here has to be made there too.
    ExpectRects(Content(), {
                               {"Back", {20, 52, 36, 36}},
                               {"Title", {20, 110, 350, 52}},
                               {"GoogleArNotice", {20, 180, 350, 178}},
                               {"GoogleArNotice/Fill/Body", {16, 18, 318, 138}},
                               {"GoogleArData", {20, 376, 350, 48}},
                               {"GooglePrivacy", {20, 432, 350, 48}},
                               {"PexorPrivacy", {20, 488, 350, 48}},
                               {"PexorTerms", {20, 544, 350, 48}},
                               {"Continue", {20, 620, 350, 54}},
                               {"Cancel", {20, 684, 350, 54}},
                           });
    const TextLook title = ReadText("Title", Content());
    EXPECT_EQ(title.fontSize, 34);
    EXPECT_EQ(title.style, FontStyle::Bold);
    EXPECT_EQ(title.color, PexorUiTheme::Ink);
    const TextLook body = ReadText("GoogleArNotice/Fill/Body", Content());
    EXPECT_TRUE(body.bestFit);
    EXPECT_EQ(body.maxSize, 19);
    EXPECT_EQ(body.minSize, 15);
    EXPECT_EQ(body.style, FontStyle::Normal);
    EXPECT_EQ(Find("GoogleArNotice/Fill", Content())->GetComponent<Engine::UI::Graphic>()->color,
              PexorUiTheme::SurfaceWarm);
}

TEST_F(ScreenArDisclosureTest, ABodyTooLongForItsBoxGrowsTheCardAndTheLinksFollow) {
    // The packaged Tatar notice does not fit the box even at its smallest size.
    Engine::Resources::SetRoot(PEXOR_SOURCE_DIR "/assets/Resources");
    SetTatar();
    StartShell();
    OpenFrom("Home");
    Engine::UI::Text* body = FindText("GoogleArNotice/Fill/Body", Content());
    ASSERT_NE(body, nullptr);
    const auto layout = body->GetLayout();
    // 15 is the smallest size the body may shrink to. Reaching it proves that shrinking was tried
    // first and that the card grows only for what still does not fit.
    EXPECT_EQ(layout->fontSize(), 15);
    EXPECT_FALSE(layout->ellipsized());
    EXPECT_EQ(static_cast<int>(layout->lines().size()), layout->totalLineCount()) << "the visitor reads all of it";

    // 178 is the card's height when the text fits. The surplus is measured and not fixed, so the
    // test holds for other wordings: a card of 218 gives a surplus of 40 and puts Continue at 660.
    const float grow = RectOf(Find("GoogleArNotice", Content())).height - 178;
    EXPECT_GT(grow, 0);
    EXPECT_TRUE(RectIs(Find("GoogleArNotice/Fill/Body", Content()), {16, 18, 318, 138 + grow}));
    EXPECT_TRUE(RectIs(Find("GoogleArNotice/Fill", Content()), {1, 1, 348, 176 + grow}));
    // Everything below the card moves down by the whole surplus, while the title above it stays.
    // The content grows by the same amount, which keeps the Cancel button within the scroll range.
    ExpectRects(Content(), {
                               {"Title", {20, 110, 350, 52}},
                               {"GoogleArData", {20, 376 + grow, 350, 48}},
                               {"GooglePrivacy", {20, 432 + grow, 350, 48}},
                               {"PexorPrivacy", {20, 488 + grow, 350, 48}},
                               {"PexorTerms", {20, 544 + grow, 350, 48}},
                               {"Continue", {20, 620 + grow, 350, 54}},
                               {"Cancel", {20, 684 + grow, 350, 54}},
                           });
    EXPECT_TRUE(RectIs(Content(), {0, 0, 390, 780 + grow}));
    SetRussian();
}

TEST_F(ScreenArDisclosureTest, TextsInBothLanguages) {
    struct Row {
        const char* path;
        const char* russian;
        const char* tatar;
    };
    const Row rows[] = {
        {"Title", "Данные для AR", "AR өчен мәгълүматлар"},
        {"GoogleArData/Fill/Text", "Как Google обрабатывает данные AR",
         "Google AR мәгълүматларын ничек эшкәртә"},
        {"GooglePrivacy/Fill/Text", "Политика конфиденциальности Google", "Google конфиденциальлек сәясәте"},
        {"PexorPrivacy/Fill/Text", "Политика конфиденциальности Pexor", "Pexor конфиденциальлек сәясәте"},
        {"PexorTerms/Fill/Text", "Условия использования Pexor", "Pexor куллану шартлары"},
        {"Continue/Fill/Text", "Продолжить", "Дәвам итү"},
        {"Cancel/Fill/Text", "Отмена", "Баш тарту"},
    };
    StartShell();
    OpenFrom("Home");
    for (const Row& row : rows) EXPECT_EQ(TextOf(row.path), row.russian) << row.path;
    // The notice is long, so only its beginning is compared; rfind with position 0 returns 0
    // exactly when the text starts with the given words.
    EXPECT_EQ(
        TextOf("GoogleArNotice/Fill/Body").rfind("Приложение использует Google Play Services for AR", 0), 0u);
    SetTatar();  // rebuilt in the new language at once
    for (const Row& row : rows) EXPECT_EQ(TextOf(row.path), row.tatar) << row.path;
    EXPECT_EQ(TextOf("GoogleArNotice/Fill/Body").rfind("Кушымта Google компаниясенең", 0), 0u);
}

// Each link opens its document and nothing else: the page stays, consent is not given.
TEST_F(ScreenArDisclosureTest, TheLinksOpenTheirDocumentsAndChangeNothing) {
    struct Case {
        const char* button;
        std::string url;
        const char* pathAndQuery;
    };
    // The expected address comes from the shell's own constants, and the last column pins the path
    // and query separately, so a wrong constant cannot confirm itself.
    const Case cases[] = {
        {"GoogleArData", Shell::GoogleArDataUrl, "/ar?p=how-google-play-services-for-ar-handles-your-data"},
        {"GooglePrivacy", Shell::GooglePrivacyUrl, "/privacy"},
        {"PexorPrivacy", Shell::PrivacyUrl, "/ru/privacy"},
        {"PexorTerms", Shell::TermsUrl, "/ru/terms"},
    };
    StartShell();
    OpenFrom("Home");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Clearing the record first lets the comparison below prove that this one tap opened
        // exactly one address.
        Engine::UrlOpener::ClearOpenedUrls();
        ASSERT_TRUE(Tap(c.button, Content()));
        EXPECT_EQ(Engine::UrlOpener::OpenedUrls(), std::vector<std::string>{c.url});
        EXPECT_EQ(c.url.rfind("https://", 0), 0u);
        const std::size_t hostEnd = c.url.find_first_of("/?", 8);
        EXPECT_EQ(c.url.substr(hostEnd), c.pathAndQuery);
        EXPECT_EQ(Shown(), "ArDisclosure");
        EXPECT_FALSE(Probe().ArDisclosureAccepted());
        EXPECT_FALSE(Session()->IsNavigating());
    }
    // No browser: the tap has no effect on the page either.
    Engine::UrlOpener::SetBrowserAvailable(false);
    Engine::UrlOpener::ClearOpenedUrls();
    ASSERT_TRUE(Tap("PexorTerms", Content()));
    EXPECT_TRUE(Engine::UrlOpener::OpenedUrls().empty());
    EXPECT_EQ(Shown(), "ArDisclosure");
}

TEST_F(ScreenArDisclosureTest, BackAndCancelReturnWhereTheWalkWasBegun) {
    struct Case {
        const char* button;
        const char* from;
        const char* returnsTo;
    };
    // The last case begins the walk from the notice itself. Returning there would leave the
    // visitor on the same page, so RouteDetails is expected instead.
    const Case cases[] = {
        {"Back", "Home", "Home"},
        {"Cancel", "Home", "Home"},
        {"Back", "Achievements", "Achievements"},
        {"Cancel", "ArDisclosure", "RouteDetails"},
    };
    StartShell();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + c.from);
        // All cases run in one shell. That works because declining leaves consent ungiven, so the
        // notice appears again for the next case.
        OpenFrom(c.from);
        ASSERT_TRUE(Tap(c.button, Content()));
        EXPECT_EQ(Shown(), c.returnsTo);
        EXPECT_FALSE(Probe().ArDisclosureAccepted());
        EXPECT_FALSE(Session()->IsNavigating()) << "cancelling starts nothing";
    }
}

TEST_F(ScreenArDisclosureTest, ContinueAcceptsForTheRunAndBeginsTheWalk) {
    StartShell();
    OpenFrom("RouteDetails");
    ASSERT_TRUE(Tap("Continue", Content()));
    EXPECT_TRUE(Probe().ArDisclosureAccepted());
    EXPECT_EQ(Shown(), "ArSession");
    EXPECT_TRUE(Session()->IsNavigating());
    EXPECT_TRUE(Probe().ArCameraModeRequested());

    // The first walk is ended and another screen shown, so that reaching ArSession again can only
    // come from the second BeginArWalk.
    Probe().StopNavigationGuidance();
    Probe().ShowScreen("Home");
    Probe().BeginArWalk();
    EXPECT_EQ(Shown(), "ArSession") << "not asked again in the same run";

    // A new run of the app asks again.
    Engine::Runtime::Reset();
    StartShell();
    Probe().BeginArWalk();
    EXPECT_EQ(Shown(), "ArDisclosure");
}

TEST_F(ScreenArDisclosureTest, NoVisibleTextIsARawTextKey) {
    StartShell();
    OpenFrom("Home");
    // The page has eight texts: the title, the notice, four links and two buttons. The count
    // guards against a check that passes because little or nothing was found.
    ExpectNoTextKeyShown(Page(), "Russian", 8);
    SetTatar();
    ExpectNoTextKeyShown(Page(), "Tatar", 8);
}

}  // namespace
}  // namespace Pexor::Tests::Ui
