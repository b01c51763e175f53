/*
 * Checks the settings page: four cards of rows, their texts in two languages, and what a tap on
 * each kind of row does. Rows are addressed by card and position, because their object names
 * contain the translated title and change with the language. Tests set preferences, version,
 * permissions or visits before starting the shell, then tap and read the page again. Most effects
 * reach beyond the page, into stored preferences, the language, visits or the browser, so those
 * are checked along with the rows. Row pointers are fetched again after a tap that may rebuild the
 * page.
 */
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/device/permissions.h"
#include "engine/io/app_info.h"
#include "engine/io/preferences.h"
#include "engine/io/url_opener.h"
#include "engine/ui/button.h"
#include "info_screens_support.h"
#include "src/ui/kit/pexor_ui_theme.h"

namespace Pexor::Tests::Ui {
namespace {

using Engine::UI::FontStyle;
using Engine::UI::TextAnchor;
using Features::UI::PexorUiTheme;

class SettingsScreenTest : public InfoScreensTest {
protected:
    // The list of opened addresses and the browser switch are shared by the whole process.
    // Resetting them here keeps a test that turns the browser off from affecting the next one.
    void SetUp() override {
        InfoScreensTest::SetUp();
        Engine::UrlOpener::ResetToDefaults();
    }
    Engine::GameObject* Page() const { return Content("Settings"); }
    // The rows of a card, top to bottom.
    std::vector<Engine::GameObject*> Rows(std::string_view card) const {
        // The card has to exist, as its children are read without a check. Dividers and the switch
        // are children of the same fill, so only names with the row prefix are taken.
        std::vector<Engine::GameObject*> rows;
        for (const auto& child : Find(std::string(card) + "/Fill", Page())->children())
            if (IsLive(child.get()) && child->name.rfind("Setting_", 0) == 0) rows.push_back(child.get());
        return rows;
    }
    Engine::GameObject* Row(std::string_view card, std::size_t index) const {
        const auto rows = Rows(card);
        // An index past the end gives nullptr, which lets a test report a missing row before using
        // it.
        return index < rows.size() ? rows[index] : nullptr;
    }
    // Returns the vertical positions for the caller to compare and checks the rest of each
    // rectangle on the way.
    std::vector<float> DividerYs(std::string_view card) const {
        std::vector<float> ys;
        for (Engine::GameObject* d : FindAll(std::string(card) + "/Fill/Divider", Page())) {
            // The y value is compared with itself and so cannot fail; the check is for the left
            // edge, the full width of 348 and the thickness of 1.
            EXPECT_TRUE(RectIs(d, {0, RectOf(d).y, 348, 1}));
            ys.push_back(RectOf(d).y);
        }
        return ys;
    }
    // A row with an action has a Button component and one without has none, so its presence alone
    // tells them apart.
    static bool Reacts(const Engine::GameObject* row) {
        return row->GetComponent<Engine::UI::Button>() != nullptr;
    }
};

TEST_F(SettingsScreenTest, LaysOutFourCardsOfRows) {
    StartShell();
    // The last card ends at 712 + 264 = 976, and 38 of space follows it.
    EXPECT_FLOAT_EQ(ContentHeight("Settings"), 1014);
    // A card is 66 high per row, so three permission rows make 198. Blocks follow each other at a
    // distance of 16, except that the documents card comes 14 after its heading: 676 + 22 + 14 =
    // 712.
    ExpectRects(Page(), {
                            {"Title", {20, 58, 350, 54}},
                            {"General", {20, 128, 350, 132}},
                            {"PermissionsTitle", {20, 276, 350, 22}},
                            {"Permissions", {20, 314, 350, 198}},
                            {"Actions", {20, 528, 350, 132}},
                            {"DocumentsTitle", {20, 676, 350, 22}},
                            {"Documents", {20, 712, 350, 264}},
                            {"General/Fill/Toggle", {288, 20, 44, 28}},
                            {"General/Fill/Toggle/Knob", {18, 2, 24, 24}},
                        });
    struct Card {
        const char* name;
        std::size_t rows;
        std::vector<float> dividers;
    };
    // Dividers stand only between rows, one fewer than there are rows: four rows give 66, 132 and
    // 198.
    const Card cards[] = {{"General", 2, {66}},
                          {"Permissions", 3, {66, 132}},
                          {"Actions", 2, {66}},
                          {"Documents", 4, {66, 132, 198}}};
    for (const Card& card : cards) {
        SCOPED_TRACE(card.name);
        EXPECT_EQ(GraphicColor(card.name, Page()), PexorUiTheme::Border);
        EXPECT_EQ(GraphicColor(std::string(card.name) + "/Fill", Page()), PexorUiTheme::Surface);
        // Asserted because the loop below uses each row without checking it for null.
        ASSERT_EQ(Rows(card.name).size(), card.rows);
        EXPECT_EQ(DividerYs(card.name), card.dividers);
        for (std::size_t i = 0; i < card.rows; ++i) {
            Engine::GameObject* row = Row(card.name, i);
            // The fill is 348 wide, one unit less than the card on either side, which leaves the
            // border visible.
            EXPECT_TRUE(RectIs(row, {0, 66.0f * static_cast<float>(i), 348, 66}));
            ExpectRects(row, {{"Title", {16, 11, 235, 24}}, {"Subtitle", {16, 37, 235, 22}}});
        }
    }
    // The chevron is centred in its row: 21 + 12 = 33, half of 66.
    EXPECT_TRUE(RectIs(Find("AccessoryIcon", Row("General", 1)), {306, 21, 24, 24}));
    EXPECT_TRUE(RectIs(Find("AccessoryOk", Row("Permissions", 0)), {280, 14, 52, 34}));
    EXPECT_TRUE(FindAll("AccessoryIcon", Row("General", 0)).empty()) << "the switch row has no chevron";
}

TEST_F(SettingsScreenTest, RowTextsInBothLanguages) {
    // Version and visit are set before the shell starts, as both appear in row texts: the version
    // in the about row, the number of visits in the reset row.
    Engine::AppInfo::SetVersion("2.3.4");
    MarkVisited(Kremlin, "spasskaya_tower");
    struct Expected {
        const char* card;
        std::size_t row;
        const char* title;
        const char* subtitle;
    };
    // Two document rows share one title, and therefore one object name. Only their position and
    // subtitle tell them apart, which is why the tables give an index.
    const std::vector<Expected> russian = {
        {"General", 0, "Уведомления", "Точки маршрута и прогресс"},
        {"General", 1, "Язык", "Русский"},
        {"Permissions", 0, "Доступ к камере", "Для AR-режима"},
        {"Permissions", 1, "Доступ к геопозиции", "Для навигации по маршруту"},
        {"Permissions", 2, "ARCore Geospatial", "Привязка AR к местности"},
        {"Actions", 0, "Сбросить прогресс", "1 точки будут стёрты"},
        {"Actions", 1, "О приложении Pexor", "версия 2.3.4"},
        {"Documents", 0, "Политика конфиденциальности", "Pexor"},
        {"Documents", 1, "Условия использования", "Pexor"},
        {"Documents", 2, "Обработка данных AR", "Сервис Google"},
        {"Documents", 3, "Политика конфиденциальности", "Сервис Google"},
    };
    const std::vector<Expected> tatar = {
        {"General", 0, "Белдерүләр", "Маршрут нокталары һәм прогресс"},
        {"General", 1, "Тел", "Татарча"},
        {"Permissions", 0, "Камерага рөхсәт", "AR режимы өчен"},
        {"Permissions", 1, "Урынга рөхсәт", "Маршрут буенча навигация өчен"},
        {"Permissions", 2, "ARCore Geospatial", "AR-ны җиргә беркетү"},
        {"Actions", 0, "Прогрессны чистарту", "1 нокта чистартылачак"},
        {"Actions", 1, "Pexor кушымтасы турында", "версия 2.3.4"},
        {"Documents", 0, "Конфиденциальлек сәясәте", "Pexor"},
        {"Documents", 1, "Куллану шартлары", "Pexor"},
        {"Documents", 2, "AR мәгълүматларын эшкәртү", "Google хезмәте"},
        {"Documents", 3, "Конфиденциальлек сәясәте", "Google хезмәте"},
    };
    // Used once per language. The assertion inside returns from this lambda only, so a missing row
    // ends the current table and the test carries on with the next.
    auto check = [&](const std::vector<Expected>& rows) {
        for (const Expected& e : rows) {
            SCOPED_TRACE(std::string(e.card) + " " + e.title);
            Engine::GameObject* row = Row(e.card, e.row);
            ASSERT_TRUE(row);
            // Other code that looks a row up by name has to use the title in the current language.
            EXPECT_EQ(row->name, "Setting_" + std::string(e.title));
            ExpectLooks(
                row, {
                         {"Title", e.title, 17, 0, FontStyle::Bold, PexorUiTheme::Ink, TextAnchor::UpperLeft},
                         {"Subtitle", e.subtitle, 15, 0, FontStyle::Normal, PexorUiTheme::Muted,
                          TextAnchor::UpperLeft},
                     });
        }
    };
    StartShell();
    ExpectLooks(Page(),
                {
                    {"Title", "Настройки", 39, 0, FontStyle::Bold, PexorUiTheme::Ink, TextAnchor::UpperLeft},
                    {"PermissionsTitle", "РАЗРЕШЕНИЯ", 15, 0, FontStyle::Bold, PexorUiTheme::Faint,
                     TextAnchor::UpperLeft},
                    {"DocumentsTitle", "ДОКУМЕНТЫ", 15, 0, FontStyle::Bold, PexorUiTheme::Faint,
                     TextAnchor::UpperLeft},
                });
    check(russian);
    // Switches the running shell, so the second table is read from the page as it was updated in
    // place.
    SetTatar();
    EXPECT_EQ(ReadText("Title", Page()).text, "Көйләүләр");
    EXPECT_EQ(ReadText("PermissionsTitle", Page()).text, "РӨХСӘТЛӘР");
    EXPECT_EQ(ReadText("DocumentsTitle", Page()).text, "ДОКУМЕНТЛАР");
    check(tatar);
}

TEST_F(SettingsScreenTest, AccessoriesAndWhichRowsReact) {
    // Refused permissions change nothing here: no permission is queried.
    Engine::Device::Permissions::SetGranted(Engine::Device::Permissions::Camera, false);
    Engine::Device::Permissions::SetGranted(Engine::Device::Permissions::FineLocation, false);
    StartShell();
    // Chevron and reaction are separate columns because they do not always go together: the about
    // row has a chevron but no action, and the notifications row has an action but no chevron.
    struct Expected {
        const char* card;
        std::size_t row;
        bool chevron;
        bool ok;
        bool reacts;
    };
    const Expected rows[] = {
        {"General", 0, false, false, true},     {"General", 1, true, false, true},
        {"Permissions", 0, false, true, false}, {"Permissions", 1, false, true, false},
        {"Permissions", 2, false, true, false}, {"Actions", 0, true, false, true},
        {"Actions", 1, true, false, false},     {"Documents", 0, true, false, true},
        {"Documents", 1, true, false, true},    {"Documents", 2, true, false, true},
        {"Documents", 3, true, false, true},
    };
    for (const Expected& e : rows) {
        Engine::GameObject* row = Row(e.card, e.row);
        ASSERT_TRUE(row);
        SCOPED_TRACE(row->name);
        EXPECT_EQ(FindAll("AccessoryIcon", row).size(), e.chevron ? 1u : 0u);
        EXPECT_EQ(FindAll("AccessoryOk", row).size(), e.ok ? 1u : 0u);
        // No object may have the bare name. The lookup matches whole names, otherwise
        // AccessoryIcon would be found here too.
        EXPECT_TRUE(FindAll("Accessory", row).empty());
        if (e.chevron) {
            EXPECT_EQ(IconIdOf("AccessoryIcon", row), "chev-right");
            EXPECT_EQ(GraphicColor("AccessoryIcon", row), PexorUiTheme::Ink);
        }
        if (e.ok) {
            EXPECT_EQ(ReadText("AccessoryOk/Fill/Text", row).text, "Есть");
            EXPECT_EQ(ReadText("AccessoryOk/Fill/Text", row).color, PexorUiTheme::Primary);
            EXPECT_EQ(GraphicColor("AccessoryOk/Fill", row), PexorUiTheme::PrimarySoft);
            EXPECT_EQ(GraphicColor("AccessoryOk", row), PexorUiTheme::Primary);
        }
        EXPECT_EQ(Reacts(row), e.reacts);
        if (e.reacts) {
            const auto* button = row->GetComponent<Engine::UI::Button>();
            EXPECT_EQ(button->transition, Engine::UI::Button::Transition::None) << "no visual feedback";
            // A row that reacts has a graphic of its own with zero alpha: it is present but cannot
            // be seen.
            EXPECT_EQ(GraphicColor(row).a, 0.0f);
        }
    }
    // A row without an action takes no tap: the about row leads nowhere.
    Probe().ShowScreen("Settings");
    EXPECT_FALSE(Tap(Row("Actions", 1)));
    EXPECT_FALSE(Tap(Row("Permissions", 0)));
    EXPECT_EQ(Shown(), "Settings");
}

// A missing value counts as on, and so does 1; any other number tried here counts as off. A tap
// always writes the opposite of what was shown, as 0 or 1.
TEST_F(SettingsScreenTest, TheNotificationsRowSwitchesTheStoredPreference) {
    struct Case {
        std::optional<int> stored;
        bool on;
        int storedAfterTap;
    };
    // The stored 2 shows that the test is for exactly 1 and not for nonzero: it reads as off, and
    // the tap turns it into 1.
    const Case cases[] = {{std::nullopt, true, 0}, {1, true, 0}, {0, false, 1}, {2, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "nothing stored");
        // The store has to be set up before the shell starts, since the page reads its first state
        // from it.
        Engine::Preferences::UseMemory();
        if (c.stored) Engine::Preferences::SetInt(Shell::NotificationsPrefKey, *c.stored);
        StartShell();
        Probe().ShowScreen("Settings");
        // Finds the objects anew on each call, because it runs both before and after the tap.
        // Subtitle, track colour and knob position all have to agree.
        auto expectSwitch = [&](bool on) {
            EXPECT_EQ(ReadText("Subtitle", Row("General", 0)).text,
                      on ? "Точки маршрута и прогресс" : "Выключены");
            EXPECT_EQ(GraphicColor("General/Fill/Toggle", Page()),
                      on ? PexorUiTheme::Primary : PexorUiTheme::Border);
            // The track is 44 wide and the knob 24, so a margin of 2 puts it at 2 when off and at
            // 44 - 24 - 2 = 18 when on.
            EXPECT_TRUE(RectIs(Find("General/Fill/Toggle/Knob", Page()), {on ? 18.0f : 2.0f, 2, 24, 24}));
            EXPECT_EQ(GraphicColor("General/Fill/Toggle/Knob", Page()), PexorUiTheme::White);
        };
        expectSwitch(c.on);
        ASSERT_TRUE(Tap(Row("General", 0)));
        // The fallback of -1 is neither on nor off, so a tap that stored nothing cannot be
        // mistaken for a stored 0.
        EXPECT_EQ(Engine::Preferences::GetInt(Shell::NotificationsPrefKey, -1), c.storedAfterTap);
        expectSwitch(!c.on);
        EXPECT_EQ(Shown(), "Settings");
        Engine::Runtime::Reset();
    }
}

// One row serves both directions: the first tap goes to Tatar and the second back to Russian.
TEST_F(SettingsScreenTest, TheLanguageRowSwitchesTheWholeInterface) {
    StartShell();
    Probe().ShowScreen("Settings");
    ASSERT_TRUE(Tap(Row("General", 1)));
    EXPECT_TRUE(Data::PexorLanguageState::IsTatar());
    EXPECT_EQ(ReadText("Subtitle", Row("General", 1)).text, "Татарча");
    EXPECT_EQ(ReadText("Title", Page()).text, "Көйләүләр");
    // Reads a screen that is not on display. Its text has changed as well, so the switch reaches
    // hidden screens and not just this one.
    EXPECT_EQ(
        ReadText("Subtitle", Find("Routes/Scroll/Content", Find("App/PexorCanvas/SafeArea/ScreensRoot")))
            .text,
        "3 маршрут");
    EXPECT_EQ(Shown(), "Settings");
    ASSERT_TRUE(Tap(Row("General", 1)));
    EXPECT_FALSE(Data::PexorLanguageState::IsTatar());
    EXPECT_EQ(ReadText("Subtitle", Row("General", 1)).text, "Русский");
}

// Visits are kept per route. The same point is visited on two routes here, and clearing one route
// must leave the visit on the other.
TEST_F(SettingsScreenTest, TheResetRowClearsTheSelectedRouteOnly) {
    MarkVisited(Kremlin, "spasskaya_tower");
    MarkVisited(Kremlin, "kul_sharif");
    MarkVisited(Baumana, "spasskaya_tower");
    StartShell();
    Probe().ShowScreen("Settings");
    EXPECT_EQ(ReadText("Subtitle", Row("Actions", 0)).text, "2 точки будут стёрты");
    ASSERT_TRUE(Tap(Row("Actions", 0)));  // no confirmation
    EXPECT_EQ(ReadText("Subtitle", Row("Actions", 0)).text, "0 точки будут стёрты");
    EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Kremlin).get()), 0);
    EXPECT_EQ(Probe().GetVisitedCount(PublicRoute(Baumana).get()), 1);
    // The score is read from a page that is not shown and reflects the single visit left on the
    // second route, so the reset updates the other screens too.
    EXPECT_EQ(ReadText("Score/Fill/Value", Content("Achievements")).text, "10") << "all screens refreshed";
}

// With no route selected the count is zero, but the row still accepts the tap and goes through the
// same refresh.
TEST_F(SettingsScreenTest, WithoutARouteTheResetClearsNothingButRefreshes) {
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    Probe().ShowScreen("Settings");
    // A weak handle: the rebuild frees the old row at the end of the frame.
    const Engine::Ref<Engine::GameObject> before = Row("Actions", 0);
    EXPECT_EQ(ReadText("Subtitle", before.Get()).text, "0 точки будут стёрты");
    ASSERT_TRUE(Tap(before.Get()));
    // The old row survives until the frame is over, so the handle can be tested for being empty
    // only after this.
    Frame();
    EXPECT_FALSE(before) << "the screen was rebuilt";
    // The row is looked up again, since the handle from before the tap no longer leads to an
    // object.
    EXPECT_EQ(ReadText("Subtitle", Row("Actions", 0)).text, "0 точки будут стёрты");
}

TEST_F(SettingsScreenTest, DocumentRowsOpenTheirPagesInTheBrowser) {
    StartShell();
    // The documents card lies at the bottom, from 712 to 976, so the page is scrolled before its
    // rows are tapped.
    ShowScrolledToBottom("Settings");
    // Tapped from top to bottom, as the list of opened addresses is compared in the order of the
    // taps.
    for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(Tap(Row("Documents", i))) << i;
    EXPECT_EQ(Engine::UrlOpener::OpenedUrls(),
              (std::vector<std::string>{Shell::PrivacyUrl, Shell::TermsUrl, Shell::GoogleArDataUrl,
                                        Shell::GooglePrivacyUrl}));
    EXPECT_EQ(Shown(), "Settings");

    // Without a browser nothing opens and the page stays as it is.
    Engine::UrlOpener::ClearOpenedUrls();
    Engine::UrlOpener::SetBrowserAvailable(false);
    const Engine::Ref<Engine::GameObject> row = Row("Documents", 0);
    // The row takes the tap even though no page can be opened, so the failure is silent for the
    // user.
    ASSERT_TRUE(Tap(row.Get()));
    // A rebuild would free the old row during this frame, so a handle that is still valid
    // afterwards proves that there was none.
    Frame();
    EXPECT_TRUE(Engine::UrlOpener::OpenedUrls().empty());
    EXPECT_TRUE(row) << "nothing was rebuilt";
    EXPECT_EQ(Shown(), "Settings");
}

TEST_F(SettingsScreenTest, TheDocumentAddressesKeepTheirPaths) {
    // Splits an address into host, path and optional query, which keeps its question mark. The
    // whole text has to match, so a fragment, a port, capitals in the host or a missing path make
    // it fail.
    const std::regex web("https://([a-z0-9.-]+)(/[^?#]*)(\\?[^#]*)?");
    struct Case {
        const char* url;
        const char* path;
        const char* query;
    };
    const Case cases[] = {
        {Shell::PrivacyUrl, "/ru/privacy", ""},
        {Shell::TermsUrl, "/ru/terms", ""},
        {Shell::GoogleArDataUrl, "/ar", "?p=how-google-play-services-for-ar-handles-your-data"},
        {Shell::GooglePrivacyUrl, "/privacy", ""},
    };
    std::vector<std::string> hosts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::cmatch m;
        ASSERT_TRUE(std::regex_match(c.url, m, web));
        // Copied as a string, because the match object lasts for one round only.
        hosts.push_back(m[1]);
        EXPECT_EQ(m[2], c.path);
        // An address without a query leaves this group unmatched, and an unmatched group compares
        // as empty text.
        EXPECT_EQ(m[3], c.query);
        EXPECT_TRUE(Engine::UrlOpener::IsOpenable(c.url));
    }
    // Relies on the first two cases being the app's own pages. Both entries exist here, since an
    // address that does not match ends the test inside the loop.
    EXPECT_EQ(hosts[0], hosts[1]) << "both of the app's documents are on its own site";
}

}  // namespace
}  // namespace Pexor::Tests::Ui
