/*
 * Starts the shell on chosen catalogues and stored visits, then checks what the Achievements page
 * shows: the score, the progress line, five badges and the recent rows, read back as rectangles,
 * texts and colours. Visits are written before the shell starts or before the page is shown again,
 * because the page draws its contents from them. The fixture pins the clock and looks the page up
 * afresh on each call, so checks made after a rebuild read the current objects. Words such as
 * "сегодня" depend on that clock together with the device's time zone.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "engine/io/device_time_zone.h"
#include "info_screens_support.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::Color;
using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;
using Features::UI::PexorUiTheme;

// Kazan keeps UTC+3. "Now" is 20 March 2024, 12:00 local time.
constexpr std::int64_t Now = 1710925200;
// This moment and the next one lie 120 seconds apart, on either side of local midnight. A page
// that counted elapsed hours would treat them alike, while one that compares calendar days has to
// name them differently.
constexpr std::int64_t TodayAt0001 = 1710882060;      // 20 March, 00:01 local
constexpr std::int64_t YesterdayAt2359 = 1710881940;  // 19 March, 23:59 local
constexpr std::int64_t FifthOfMarch = 1709622000;     // 5 March, 10:00 local
constexpr std::int64_t SecondOfMarch = 1709362800;    // 2 March, 10:00 local
constexpr std::int64_t FirstOfMarch = 1709276400;     // 1 March, 10:00 local
constexpr std::int64_t SecondOfApril = 1712041200;    // 2 April, 10:00 local, ahead of the clock

// The order is a contract: the index into this array also selects the entry in Case::unlocked and
// in the list of icon ids further down. The line breaks belong to the names, because a badge
// object is named after its two-line title.
const char* const BadgeNames[] = {"Badge_Первый\nобъект", "Badge_Кремль\nпройден", "Badge_AR-\nисследователь",
                                  "Badge_Историк\nКазани", "Badge_60 минут\nпрогулки"};

// Adds a pinned clock and readers for the rows and badges to the shared info screen fixture. The
// readers go through Page(), so they need a started shell.
class AchievementsScreenTest : public InfoScreensTest {
protected:
    void SetUp() override {
        InfoScreensTest::SetUp();
        // Without a fixed "now" the day captions would change with the date on which the tests
        // run.
        Engine::Time::SetUtcNow(static_cast<double>(Now));
    }
    Engine::GameObject* Page() const { return Content("Achievements"); }
    // Returns the titles of the recent rows in child order, which is what the tests compare with
    // newest first. "Recent_" is seven bytes long, so substr(7) turns "Recent_Кул-Шариф" into
    // "Кул-Шариф". The row that stands in when there are no visits is named the same way and is
    // returned as well.
    std::vector<std::string> RecentNames() const {
        std::vector<std::string> names;
        for (const auto& child : Page()->children())
            if (IsLive(child.get()) && child->name.rfind("Recent_", 0) == 0 && child->name != "RecentTitle")
                names.push_back(child->name.substr(7));
        return names;
    }
    // Judges a badge by its fill colour alone: soft gold means unlocked. The border, icon and text
    // colours that go with each state are checked separately in ABadgeShowsWhetherItIsUnlocked.
    bool Unlocked(const char* badge) const {
        return GraphicColor("Fill", Find(badge, Page())) == PexorUiTheme::GoldSoft;
    }
};

TEST_F(AchievementsScreenTest, LaysOutTheScoreTheBadgesAndTheRecentRows) {
    // Three visits on three dates fill all three recent rows. The newest, 5 March, belongs to the
    // second route, so the expected order also shows that rows are sorted across routes and not
    // listed route by route.
    StoreVisits(Kremlin, {{"spasskaya_tower", FirstOfMarch}, {"syuyumbike_tower", SecondOfMarch}});
    StoreVisits(Baumana, {{"petropavlovsky_cathedral", FifthOfMarch}});
    StartShell();
    EXPECT_FLOAT_EQ(ContentHeight("Achievements"), 900);
    // The badges stand in a grid with steps of 123 across and 130 down, so the fourth starts a
    // second line at x 20, y 471. The recent rows are 68 high with gaps of 10: 641, 719, 797. The
    // progress bar is 314 wide and three of eight points are visited, so its fill measures 314 * 3
    // / 8 = 117.75.
    ExpectRects(Page(), {
                            {"Title", {20, 42, 350, 54}},
                            {"Subtitle", {20, 104, 350, 28}},
                            {"Score", {20, 139, 350, 154}},
                            {"Score/Fill/Label", {18, 16, 314, 24}},
                            {"Score/Fill/Value", {18, 42, 314, 72}},
                            {"Score/Fill/Next", {18, 114, 314, 22}},
                            {"Score/Fill/ScoreProgress", {18, 140, 314, 6}},
                            {"Score/Fill/ScoreProgress/Fill", {0, 0, 314.0f * 3 / 8, 6}},
                            {"BadgesTitle", {20, 314, 350, 22}},
                            {BadgeNames[0], {20, 341, 104, 112}},
                            {BadgeNames[1], {143, 341, 104, 112}},
                            {BadgeNames[2], {266, 341, 104, 112}},
                            {BadgeNames[3], {20, 471, 104, 112}},
                            {BadgeNames[4], {143, 471, 104, 112}},
                            {"RecentTitle", {20, 604, 350, 22}},
                            {"Recent_Петропавловский собор", {20, 641, 350, 68}},
                            {"Recent_Башня Сююмбике", {20, 719, 350, 68}},
                            {"Recent_Спасская башня", {20, 797, 350, 68}},
                        });
    ExpectRects(Find(BadgeNames[0], Page()), {
                                                 {"Fill/Icon", {33, 12, 38, 38}},
                                                 {"Fill/Title", {6, 56, 92, 40}},
                                                 {"Fill/Subtitle", {6, 96, 92, 14}},
                                             });
    // The oldest of the three visits is used here, which is the last row on the page. Its children
    // are placed relative to the row's Fill and not to the page.
    ExpectRects(Find("Recent_Спасская башня/Fill", Page()), {
                                                                {"Check", {12, 18, 32, 32}},
                                                                {"Title", {58, 10, 260, 24}},
                                                                {"Subtitle", {58, 36, 260, 26}},
                                                            });
    // In these entries the first number is the font size and the second the smallest size for
    // texts that may shrink; 0 marks a text of fixed size. The score is 30 because three points at
    // 10 each were visited.
    ExpectLooks(
        Page(),
        {
            {"Title", "Достижения", 39, 0, FontStyle::Bold, PexorUiTheme::Ink, TextAnchor::UpperLeft},
            {"Subtitle", "Ваши прогулки и награды", 18, 0, FontStyle::Normal, PexorUiTheme::Muted,
             TextAnchor::UpperLeft},
            {"Score/Fill/Label", "ОЧКИ", 14, 0, FontStyle::Bold, PexorUiTheme::White, TextAnchor::UpperLeft},
            {"Score/Fill/Value", "30", 54, 36, FontStyle::Bold, PexorUiTheme::White, TextAnchor::MiddleLeft},
            {"Score/Fill/Next", "Посещено точек: 3 из 8", 14, 11, FontStyle::Normal, PexorUiTheme::White,
             TextAnchor::UpperLeft},
            {"BadgesTitle", "НАГРАДЫ", 15, 0, FontStyle::Bold, PexorUiTheme::Faint, TextAnchor::UpperLeft},
            {"RecentTitle", "ПОСЛЕДНИЕ ТОЧКИ", 15, 0, FontStyle::Bold, PexorUiTheme::Faint,
             TextAnchor::UpperLeft},
            {"Recent_Спасская башня/Fill/Title", "Спасская башня", 16, 12, FontStyle::Bold, PexorUiTheme::Ink,
             TextAnchor::UpperLeft},
            {"Recent_Спасская башня/Fill/Subtitle", "+10 очков · 01.03", 13, 10, FontStyle::Normal,
             PexorUiTheme::Faint, TextAnchor::UpperLeft},
        });
    // Border and fill share one colour here, so the score card shows no visible outline.
    EXPECT_EQ(GraphicColor("Score", Page()), PexorUiTheme::Primary);
    EXPECT_EQ(GraphicColor("Score/Fill", Page()), PexorUiTheme::Primary);
    EXPECT_EQ(GraphicColor("Score/Fill/ScoreProgress", Page()), Color(1, 1, 1, 0.28f));
    EXPECT_EQ(GraphicColor("Score/Fill/ScoreProgress/Fill", Page()), PexorUiTheme::White);
    Engine::GameObject* check = Find("Recent_Спасская башня/Fill/Check", Page());
    EXPECT_EQ(GraphicColor(check), PexorUiTheme::PrimarySoft);
    EXPECT_EQ(GraphicColor("Fill", check), PexorUiTheme::PrimarySoft);
    EXPECT_EQ(IconIdOf("Fill/Icon", check), "check");
    EXPECT_EQ(GraphicColor("Fill/Icon", check), PexorUiTheme::Primary);
}

// Runs one table of visits against several catalogues. The score is 10 per distinct visited point,
// the progress line counts the same points against the catalogue's total, and each badge has its
// own condition. The fifth badge opens with the Tatar route alone, while the fourth needs every
// public route complete.
TEST_F(AchievementsScreenTest, TheScoreAndBadgesFollowTheVisitedPoints) {
    using Visits = std::vector<std::pair<const char*, std::vector<const char*>>>;
    struct Case {
        const char* situation;
        const char* catalog;
        Visits visits;
        const char* score;
        const char* progress;
        std::array<bool, 5> unlocked;  // first, Kremlin, AR, all routes, 60 minutes
    };
    // The third badge goes by the number of points: it stays locked at four, even with all three
    // routes complete, and opens at five. In ScreensCatalog the three routes list two points each,
    // but two of them are shared, so the total is 4 and not 6, and full completion gives a score
    // of 40.
    const std::vector<Case> cases = {
        {"nothing visited", "Pexor/routes.demo", {}, "0", "Посещено точек: 0 из 8", {}},
        {"four points",
         "Pexor/routes.demo",
         {{Kremlin, {"spasskaya_tower", "syuyumbike_tower"}},
          {Baumana, {"petropavlovsky_cathedral", "alexandrovsky_passage"}}},
         "40",
         "Посещено точек: 4 из 8",
         {true, false, false, false, false}},
        {"a fifth point completes the Kremlin",
         "Pexor/routes.demo",
         {{Kremlin, {"spasskaya_tower", "syuyumbike_tower", "kul_sharif"}},
          {Baumana, {"petropavlovsky_cathedral", "alexandrovsky_passage"}}},
         "50",
         "Посещено точек: 5 из 8",
         {true, true, true, false, false}},
        {"one point on two routes counts once",
         "Pexor/routes.demo",
         {{Kremlin, {"spasskaya_tower"}}, {Baumana, {"spasskaya_tower"}}, {Tatar, {"spasskaya_tower"}}},
         "10",
         "Посещено точек: 1 из 8",
         {true, false, false, false, false}},
        {"all three routes complete",
         ScreensCatalog,
         {{Kremlin, {"spasskaya_tower", "kul_sharif"}},
          {Baumana, {"kul_sharif", "epiphany_belltower"}},
          {Tatar, {"epiphany_belltower", "shamil_house"}}},
         "40",
         "Посещено точек: 4 из 4",
         {true, true, false, true, true}},
        {"only the long route complete",
         ScreensCatalog,
         {{Tatar, {"epiphany_belltower", "shamil_house"}}},
         "20",
         "Посещено точек: 2 из 4",
         {true, false, false, false, true}},
        {"test routes do not count",
         ScreensCatalog,
         {{CampusTest, {"founders_monument", "dorm_square"}}},
         "0",
         "Посещено точек: 0 из 4",
         {}},
        {"a route without points is never complete",
         "Pexor/pointless",
         {{Kremlin, {"spasskaya_tower"}}},
         "10",
         "Посещено точек: 1 из 1",
         {true, true, false, false, false}},
        {"no public route", "Pexor/empty", {}, "0", "Посещено точек: 0 из 0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        // The visits have to be in the store before the shell starts, since the page is checked
        // straight after the start with no further refresh.
        for (const auto& [routeId, points] : c.visits)
            for (const char* point : points) MarkVisited(routeId, point);
        StartShell([&](Shell& s) { s.catalogResourcePath = c.catalog; });
        EXPECT_EQ(ReadText("Score/Fill/Value", Page()).text, c.score);
        EXPECT_EQ(ReadText("Score/Fill/Next", Page()).text, c.progress);
        // With a score of 0 the fill object must be missing altogether, not present with zero
        // width; with any other score it must exist.
        EXPECT_EQ(FindAll("Score/Fill/ScoreProgress/Fill", Page()).empty(), std::string(c.score) == "0");
        for (std::size_t i = 0; i < 5; ++i)
            EXPECT_EQ(Unlocked(BadgeNames[i]), c.unlocked[i]) << BadgeNames[i];
        // The cases share one test body, so each must leave nothing behind: the runtime is reset,
        // the preferences go back to memory storage and the clock is pinned again. Otherwise
        // visits of one case would add to the score of the next.
        Engine::Runtime::Reset();
        Engine::Preferences::UseMemory();
        Engine::Time::SetUtcNow(static_cast<double>(Now));
    }
}

// A single visited point gives one unlocked badge and leaves the Kremlin badge locked, so both
// looks can be compared on the same page.
TEST_F(AchievementsScreenTest, ABadgeShowsWhetherItIsUnlocked) {
    MarkVisited(Kremlin, "spasskaya_tower");
    StartShell();
    struct Case {
        const char* badge;
        const char* title;
        const char* subtitle;
        const char* icon;
        Color fill, border, iconColor, circleFill, circleBorder, titleColor, subtitleColor;
    };
    // A locked badge keeps its title, subtitle and icon; the difference lies in the colours, such
    // as the white fill at 0.55 opacity in place of soft gold.
    const Case cases[] = {
        {BadgeNames[0], "Первый\nобъект", "Любая точка", "badge-star", PexorUiTheme::GoldSoft,
         PexorUiTheme::Gold, PexorUiTheme::White, PexorUiTheme::Gold, PexorUiTheme::Gold, PexorUiTheme::Ink,
         PexorUiTheme::Faint},
        {BadgeNames[1], "Кремль\nпройден", "Маршрут 1", "badge-tower", Color(1, 1, 1, 0.55f),
         PexorUiTheme::Border, PexorUiTheme::Border, PexorUiTheme::SurfaceWarm, PexorUiTheme::Border,
         PexorUiTheme::Faint, PexorUiTheme::Border},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Engine::GameObject* badge = Find(c.badge, Page());
        EXPECT_EQ(GraphicColor(badge), c.border);
        EXPECT_EQ(GraphicColor("Fill", badge), c.fill);
        // Three nested objects make up the picture: Fill/Icon carries the circle's border colour,
        // the Fill inside it the circle's colour, and the Icon inside that the symbol itself.
        EXPECT_EQ(GraphicColor("Fill/Icon", badge), c.circleBorder);
        EXPECT_EQ(GraphicColor("Fill/Icon/Fill", badge), c.circleFill);
        EXPECT_EQ(IconIdOf("Fill/Icon/Fill/Icon", badge), c.icon);
        EXPECT_EQ(GraphicColor("Fill/Icon/Fill/Icon", badge), c.iconColor);
        ExpectLooks(badge, {
                               {"Fill/Title", c.title, 14, 10, FontStyle::Bold, c.titleColor,
                                TextAnchor::MiddleCenter},
                               {"Fill/Subtitle", c.subtitle, 11, 9, FontStyle::Normal, c.subtitleColor,
                                TextAnchor::MiddleCenter},
                           });
    }
    const char* icons[] = {"badge-star", "badge-tower", "badge-ar", "badge-book", "badge-clock"};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(IconIdOf("Fill/Icon/Fill/Icon", Find(BadgeNames[i], Page())), icons[i]) << BadgeNames[i];
}

// Newest first, one row per point with its latest visit, three rows at most;
// the dates are read in the device's time zone.
TEST_F(AchievementsScreenTest, RecentRowsShowTheNewestVisitsWithTheirDay) {
    // Kul-Sharif has visits on two routes, 1 March and today, and the later one counts. The bell
    // tower's latest visit is 5 March, which makes it fourth behind 2 April, 20 March and 19
    // March, so it gets no row.
    StoreVisits(Kremlin, {{"spasskaya_tower", YesterdayAt2359}, {"kul_sharif", FirstOfMarch}});
    StoreVisits(Baumana, {{"kul_sharif", TodayAt0001}, {"epiphany_belltower", FifthOfMarch}});
    StoreVisits(Tatar, {{"epiphany_belltower", SecondOfMarch}, {"shamil_house", SecondOfApril}});
    StartShell([](Shell& s) { s.catalogResourcePath = ScreensCatalog; });
    EXPECT_EQ(RecentNames(), (std::vector<std::string>{"Дом Шамиля", "Кул-Шариф", "Спасская башня"}));
    // A visit dated ahead of the clock is listed first and shows its plain date, not the word for
    // today.
    EXPECT_EQ(ReadText("Recent_Дом Шамиля/Fill/Subtitle", Page()).text, "+10 очков · 02.04");
    EXPECT_EQ(ReadText("Recent_Кул-Шариф/Fill/Subtitle", Page()).text, "+10 очков · сегодня");
    EXPECT_EQ(ReadText("Recent_Спасская башня/Fill/Subtitle", Page()).text, "+10 очков · вчера");

    // In UTC the visit at 00:01 Kazan time was the evening before.
    Engine::DeviceTimeZone::SetUtcOffsetSeconds(0);
    // The time zone is read while the page is filled, so the page has to be shown again to pick up
    // the change. In UTC the visit falls on 19 March at 21:01 while "now" is 20 March at 09:00,
    // hence "вчера".
    Probe().ShowScreen("Achievements");
    EXPECT_EQ(ReadText("Recent_Кул-Шариф/Fill/Subtitle", Page()).text, "+10 очков · вчера");

    // A visit of another week shows its day and month.
    Engine::DeviceTimeZone::ResetToDefaults();
    // Storing an empty list replaces the visits kept for that route. All three routes are
    // rewritten, otherwise the newer visits from above would still take the rows.
    StoreVisits(Kremlin, {});
    StoreVisits(Baumana, {{"epiphany_belltower", FifthOfMarch}});
    StoreVisits(Tatar, {});
    Probe().ShowScreen("Achievements");
    EXPECT_EQ(RecentNames(), (std::vector<std::string>{"Богоявленская колокольня"}));
    EXPECT_EQ(ReadText("Recent_Богоявленская колокольня/Fill/Subtitle", Page()).text, "+10 очков · 05.03");
}

TEST_F(AchievementsScreenTest, WithoutVisitsOneRowInvitesAWalk) {
    StartShell();
    // The invitation uses the place and size of the first ordinary row, so RecentNames() finds it
    // like any other.
    EXPECT_EQ(RecentNames(), (std::vector<std::string>{"Пока нет посещённых точек"}));
    Engine::GameObject* row = Find("Recent_Пока нет посещённых точек", Page());
    EXPECT_TRUE(RectIs(row, {20, 641, 350, 68}));
    EXPECT_EQ(ReadText("Fill/Subtitle", row).text, "Начните маршрут, чтобы получить первые очки");
}

TEST_F(AchievementsScreenTest, TextsFollowTheLanguage) {
    StoreVisits(Kremlin, {{"spasskaya_tower", TodayAt0001}});
    StartShell();
    // The change of language happens while the shell is running, so the page must replace its
    // texts without a restart.
    SetTatar();
    EXPECT_EQ(ReadText("Title", Page()).text, "Казанышлар");
    EXPECT_EQ(ReadText("Subtitle", Page()).text, "Сезнең сәяхәтләр һәм бүләкләр");
    EXPECT_EQ(ReadText("Score/Fill/Label", Page()).text, "БАЛЛАР");
    EXPECT_EQ(ReadText("Score/Fill/Next", Page()).text, "Каралган нокталар: 1 / 8");
    EXPECT_EQ(ReadText("BadgesTitle", Page()).text, "БҮЛӘКЛӘР");
    EXPECT_EQ(ReadText("RecentTitle", Page()).text, "СОҢГЫ НОКТАЛАР");
    // Badges and recent rows are named after their translated titles, so their object names change
    // with the language too. The Russian names in BadgeNames do not fit here.
    EXPECT_TRUE(Find("Badge_Беренче\nобъект", Page()));
    EXPECT_EQ(ReadText("Badge_Казан\nтарихчысы/Fill/Subtitle", Page()).text, "Барлык маршрутлар");
    EXPECT_EQ(ReadText("Recent_Спас манарасы/Fill/Subtitle", Page()).text, "+10 балл · бүген");
}

}  // namespace
}  // namespace Pexor::Tests::Ui
