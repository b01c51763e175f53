/*
 * Checks the page that tells the story of one route point: its boxes, looks, growth with long
 * text, ways back and wording in both languages. The screen tests start a shell, open the page
 * through a row of the route details, then look up the built objects by path and compare them with
 * expected values. One test instead feeds text heights straight into the layout function, so it
 * needs no shell. Rows for a missing subject skip the timeline and call the probe with ids that
 * lead to no point.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "info_screens_support.h"
#include "src/catalog/pexor_text.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;
using Features::UI::PexorUiTheme;

class PointHistoryScreenTest : public InfoScreensTest {
protected:
    Engine::GameObject* Page() const { return Content("PointHistory"); }
    // Opens a point's history the way a visitor does: its row on the route details.
    ::testing::AssertionResult OpenFromTimeline(std::string_view pointId) {
        // The row is looked up inside the route details' content, so that screen has to be shown
        // before the tap. The result is returned rather than asserted, which lets the caller stop
        // its own test with ASSERT_TRUE.
        Probe().ShowScreen("RouteDetails");
        return Tap("PointRow_" + std::string(pointId), Content("RouteDetails"));
    }
};

TEST_F(PointHistoryScreenTest, AShortStoryKeepsTheSmallestCard) {
    StartShell();
    ASSERT_TRUE(OpenFromTimeline("syuyumbike_tower"));
    ASSERT_EQ(Shown(), "PointHistory");
    // Each box is relative to its parent, as the fill at (1, 1) shows. The card is the text height
    // plus 32, here 280 + 32 = 312, and the fill loses one unit on each side for the border. The
    // button starts 20 below the card: 320 + 312 + 20 = 652.
    ExpectRects(Page(), {
                            {"Back", {20, 52, 36, 36}},
                            {"Eyebrow", {20, 112, 350, 22}},
                            {"PointTitle", {20, 148, 350, 72}},
                            {"PointSubtitle", {20, 224, 350, 38}},
                            {"PreviewNotice", {20, 276, 350, 28}},
                            {"Story", {20, 320, 350, 312}},
                            {"Story/Fill", {1, 1, 348, 310}},
                            {"Story/Fill/StoryText", {16, 16, 318, 280}},
                            {"BackToRoute", {20, 652, 350, 54}},
                        });
    EXPECT_FLOAT_EQ(ContentHeight("PointHistory"), 760);
    ExpectLooks(Page(), {
                            {"Eyebrow", "ИСТОРИЯ ТОЧКИ", 14, 0, FontStyle::Bold, PexorUiTheme::Faint,
                             TextAnchor::UpperLeft},
                            {"PointTitle", "Башня Сююмбике", 32, 21, FontStyle::Bold, PexorUiTheme::Ink,
                             TextAnchor::UpperLeft},
                            {"PointSubtitle", Data::PexorText::T("point.syuyumbike"), 17, 14,
                             FontStyle::Normal, PexorUiTheme::Muted, TextAnchor::UpperLeft},
                            {"PreviewNotice", "Предпросмотр: прогресс не меняется", 14, 0, FontStyle::Normal,
                             PexorUiTheme::Faint, TextAnchor::UpperLeft},
                            {"Story/Fill/StoryText", Data::PexorText::T("reached.syuyumbikeDescription"), 17,
                             0, FontStyle::Normal, PexorUiTheme::Ink, TextAnchor::UpperLeft},
                            {"BackToRoute/Fill/Text", "Вернуться к маршруту", 18, 11, FontStyle::Bold,
                             PexorUiTheme::White, TextAnchor::MiddleCenter},
                        });
    // The border is the outer object's own colour seen around the inset fill, so the two must
    // differ in colour for the one-unit line to show.
    EXPECT_EQ(GraphicColor("Story", Page()), PexorUiTheme::Border);
    EXPECT_EQ(GraphicColor("Story/Fill", Page()), PexorUiTheme::Surface);
}

// A long story from the catalogue grows the card and pushes the button down;
// its markup is shown as typed.
TEST_F(PointHistoryScreenTest, ALongStoryGrowsTheCardAndIsShownAsTyped) {
    StartShell([](Shell& s) { s.catalogResourcePath = ScreensCatalog; });
    ASSERT_TRUE(OpenFromTimeline("kul_sharif"));
    Engine::UI::Text* story = FindText("Story/Fill/StoryText", Page());
    ASSERT_TRUE(story);
    // With rich text off, the tags stay in the visible string and count towards the measured
    // height.
    EXPECT_FALSE(story->supportRichText);
    EXPECT_FLOAT_EQ(story->lineSpacing, 1.0f);
    // rfind with position 0 can match only at the start, so this is a prefix test; the message
    // prints the whole story if it fails.
    EXPECT_EQ(story->text.rfind("<b>Кул-Шариф</b>", 0), 0u) << story->text;

    // 318 is the width of StoryText. Measuring at another width would wrap the lines differently
    // and give a height the card does not use.
    const float needed = story->PreferredHeightForWidth(318);
    const float h = std::ceil(needed) + 16;
    // Without this guard a short fixture text would fall back to the 280 minimum, and the growth
    // checks below would no longer test growth.
    ASSERT_GT(h, 280) << "the fixture's story should need more than the smallest card";
    ExpectRects(Page(), {
                            {"Story", {20, 320, 350, h + 32}},
                            {"Story/Fill", {1, 1, 348, h + 30}},
                            {"Story/Fill/StoryText", {16, 16, 318, h}},
                            {"BackToRoute", {20, 372 + h, 350, 54}},
                        });
    // 462 + h is the button's top, 372 + h, plus 90 for the button and the space under it. The 760
    // minimum holds until h passes 298.
    EXPECT_FLOAT_EQ(ContentHeight("PointHistory"), std::max(760.0f, 462 + h));
    // The whole story fits its text: no line is cut.
    EXPECT_LE(needed, RectOf(Find("Story/Fill/StoryText", Page())).height);
}

// The story's height, from the height its text needs, rounded up.
TEST(PointHistoryStoryLayout, TheCardGrowsWithTheTextAndPushesTheWayBackDown) {
    // needed is the raw text height given to the layout; the other fields are the results expected
    // from it.
    struct Case {
        float needed;
        float h, backButtonY, contentHeight;
    };
    // The story height is max(280, ceil(needed) + 16). For 264.1 that is 265 + 16 = 281, one unit
    // over the minimum. For 600.4 it is 601 + 16 = 617, so the button lands at 372 + 617 = 989 and
    // the content ends at 989 + 90 = 1079.
    const Case cases[] = {
        {0, 280, 652, 760},        // the smallest card
        {264, 280, 652, 760},      // just fits it
        {264.1f, 281, 653, 760},   // rounded up past it
        {600.4f, 617, 989, 1079},  // the content grows too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.needed);
        const auto layout = ShellProbe::LayOutPointHistoryStory(c.needed);
        EXPECT_FLOAT_EQ(layout.storyHeight, c.h);
        EXPECT_FLOAT_EQ(layout.backButtonY, c.backButtonY);
        EXPECT_FLOAT_EQ(layout.contentHeight, c.contentHeight);
    }
}

TEST_F(PointHistoryScreenTest, AMissingSubjectShowsThatNoPointWasFound) {
    struct Case {
        const char* situation;
        const char* routeId;  // nullptr: never opened
        const char* pointId;
    };
    // The rows differ in why the lookup ends without a point: nothing was asked for, the route may
    // not be shown, the route does not exist, or the route is fine but lacks the point. The page
    // must look the same for all of them.
    const Case cases[] = {
        {"never opened", nullptr, nullptr},
        {"a test route", CampusTest, "founders_monument"},
        {"a route that is not public", NightWalk, "night_embankment"},
        {"a point no longer in the route", Kremlin, "no_such_point"},
        {"an unknown route", "kazan-unknown", "spasskaya_tower"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        StartShell();
        if (c.routeId) Probe().OpenPointHistory(c.routeId, c.pointId);
        // Showing the screen explicitly puts the first case, which opens nothing, on the page as
        // well.
        Probe().ShowScreen("PointHistory");
        // The checks start from the screen root because this form has no Scroll to hold content,
        // as the next line verifies.
        Engine::GameObject* root = ScreenRoot("PointHistory");
        EXPECT_TRUE(FindAll("Scroll", root).empty());
        ExpectLooks(root, {{"Title", "Точка не найдена", 30, 0, FontStyle::Bold, PexorUiTheme::Ink,
                            TextAnchor::UpperLeft}});
        ExpectRects(root, {{"Title", {20, 118, 350, 54}}, {"Back", {20, 52, 36, 36}}});
        ASSERT_TRUE(Tap("Back", root));
        EXPECT_EQ(Shown(), "RouteDetails");
        // Ends this case's shell so that the next row starts without the ids opened here.
        Engine::Runtime::Reset();
    }
}

TEST_F(PointHistoryScreenTest, BothWaysBackLeadToTheRouteAndChangeNothing) {
    // One visit exists beforehand, so the count of 1 below would reveal both a lost visit and an
    // extra one. The history opened is that of a different point, kul_sharif.
    MarkVisited(Kremlin, "spasskaya_tower");
    StartShell();
    // Both passes share one shell, so the second also shows that the page can be opened again
    // after the first way back.
    for (const char* button : {"Back", "BackToRoute"}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(OpenFromTimeline("kul_sharif"));
        ASSERT_EQ(Shown(), "PointHistory");
        ASSERT_TRUE(Tap(button, Page()));
        EXPECT_EQ(Shown(), "RouteDetails");
        EXPECT_EQ(SelectedRouteId(), Kremlin);
        EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Kremlin).get()), 1);
    }
}

// The subject stays with the shell: every refresh, a language change
// included, rebuilds the history of the same point.
TEST_F(PointHistoryScreenTest, TheSamePointIsShownAgainInTheOtherLanguage) {
    StartShell();
    ASSERT_TRUE(OpenFromTimeline("syuyumbike_tower"));
    // The language changes while the page is open. Page() is called again in each check below, so
    // the texts are read from the rebuilt page and not from objects kept from before.
    SetTatar();
    EXPECT_EQ(Shown(), "PointHistory");
    EXPECT_EQ(ReadText("Eyebrow", Page()).text, "НОКТА ТАРИХЫ");
    EXPECT_EQ(ReadText("PointTitle", Page()).text, "Сөембикә манарасы");
    EXPECT_EQ(ReadText("PreviewNotice", Page()).text, "Алдан карау: прогресс үзгәрми");
    EXPECT_EQ(ReadText("BackToRoute/Fill/Text", Page()).text, "Маршрутка кайту");
    EXPECT_EQ(ReadText("Story/Fill/StoryText", Page()).text,
              Data::PexorText::T("reached.syuyumbikeDescription"));
    // T follows the current language, so the check above would also hold if both sides were still
    // Russian. Comparing with the Russian table rules that out.
    EXPECT_NE(Data::PexorText::T("reached.syuyumbikeDescription"),
              std::string(Data::PexorText::Ru().at("reached.syuyumbikeDescription")));
}

}  // namespace
}  // namespace Pexor::Tests::Ui
