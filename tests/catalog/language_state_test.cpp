/*
 * Exercises the language switch against the preferences store: which stored strings read as Tatar,
 * when a switch writes and raises an event, and whether it survives a reload. The first fixture
 * keeps preferences in memory and subscribes a recorder before the test body, so a test drives the
 * switch and then compares `seen` with the locales it expects. The second fixture swaps the store
 * for a file in a scratch directory and has no recorder. The store and the event are reached
 * through static calls and outlive a single test, so each fixture goes back to memory and each
 * handler is unsubscribed before the test ends.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/preferences.h"
#include "language_fixture.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "support/scratch_dir.h"

namespace Pexor::Data {
namespace {

using Engine::Preferences;
using Testing::LanguageFixture;

class LanguageStateTest : public LanguageFixture {
protected:
    // The base class empties the store before the recorder subscribes, so nothing done during
    // set-up can land in `seen`.
    void SetUp() override {
        LanguageFixture::SetUp();
        _token = PexorLanguageState::LanguageChanged().Subscribe([this] {
            // Handlers must already see the new language.
            seen.push_back(PexorLanguageState::CurrentLocale());
        });
    }
    void TearDown() override {
        // The handler captures `this`, and the fixture is destroyed after the test. Left
        // subscribed, it would write into a dead object at the next switch in another test.
        PexorLanguageState::LanguageChanged().Unsubscribe(_token);
        LanguageFixture::TearDown();
    }

    std::vector<std::string> seen;  // locale observed by each raised event

private:
    Engine::EventToken _token = 0;
};

TEST_F(LanguageStateTest, NothingStoredReadsAsRussian) {
    EXPECT_EQ(PexorLanguageState::CurrentLocale(), "ru-RU");
    EXPECT_FALSE(PexorLanguageState::IsTatar());
    EXPECT_EQ(PexorLanguageState::CurrentLanguageLabel(), "Русский");
    // The three reads above must not write the default back. The key is spelled out instead of
    // using PrefKey, so a changed key value fails here.
    EXPECT_FALSE(Preferences::HasKey("pexor.settings.language"));
}

// Case, a leading space and a missing region all break the match, and what does not match reads as
// Russian. The raw text is not handed back: with "tt" stored, CurrentLocale gives "ru-RU".
TEST_F(LanguageStateTest, OnlyTheExactTatarLocaleReadsAsTatar) {
    struct Case {
        const char* stored;
        bool tatar;
    };
    for (const Case& c :
         {Case{"tt-RU", true}, Case{"ru-RU", false}, Case{"TT-RU", false}, Case{"tt-ru", false},
          Case{"tt", false}, Case{" tt-RU", false}, Case{"en-US", false}, Case{"", false}}) {
        SCOPED_TRACE(c.stored);
        StoreLocale(c.stored);
        EXPECT_EQ(PexorLanguageState::IsTatar(), c.tatar);
        EXPECT_EQ(PexorLanguageState::CurrentLocale(), c.tatar ? "tt-RU" : "ru-RU");
        EXPECT_EQ(PexorLanguageState::CurrentLanguageLabel(), c.tatar ? "Татарча" : "Русский");
    }
}

// The request is compared with the language in effect, not with the stored text. With "tt-RU"
// stored, "en" counts as Russian, which is a change, so "ru-RU" is written and one event raised.
// With nothing stored, "tt-ru" also counts as Russian, which is no change, so the key stays
// absent.
TEST_F(LanguageStateTest, SetLanguageWritesAndRaisesOnlyOnARealSwitch) {
    struct Case {
        std::optional<std::string> stored;  // none: nothing stored
        std::optional<std::string> requested;
        std::optional<std::string> storedAfter;
        int events;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "ru-RU", std::nullopt, 0},
        {std::nullopt, "tt-RU", "tt-RU", 1},
        {"tt-RU", "tt-RU", "tt-RU", 0},
        {"tt-RU", "ru-RU", "ru-RU", 1},
        {"tt-RU", "en", "ru-RU", 1},
        {"tt-RU", "TT-RU", "ru-RU", 1},
        {"tt-RU", "", "ru-RU", 1},
        {"tt-RU", std::nullopt, "ru-RU", 1},
        {std::nullopt, "tt-ru", std::nullopt, 0},
        // A stray value reads as Russian and stays until the next switch to Tatar.
        {"de-DE", "ru-RU", "de-DE", 0},
        {"de-DE", "tt-RU", "tt-RU", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<none>") + " <- " + c.requested.value_or("<none>"));
        // The rows share one fixture, so each starts from an empty store. StoreLocale goes
        // straight to the preferences, and `seen` is cleared after it, which leaves only what
        // SetLanguage raises to be counted.
        Preferences::UseMemory();
        if (c.stored) StoreLocale(*c.stored);
        seen.clear();

        if (c.requested)
            PexorLanguageState::SetLanguage(std::string_view(*c.requested));
        else
            PexorLanguageState::SetLanguage(std::nullopt);

        EXPECT_EQ(static_cast<int>(seen.size()), c.events);
        if (c.storedAfter) {
            EXPECT_EQ(Preferences::GetString("pexor.settings.language", "<none>"), *c.storedAfter);
        } else {
            EXPECT_FALSE(Preferences::HasKey("pexor.settings.language"));
        }
    }
}

TEST_F(LanguageStateTest, HandlersSeeTheNewLanguageAndItsTexts) {
    std::vector<std::string> titles;
    const auto token = PexorLanguageState::LanguageChanged().Subscribe(
        [&] { titles.push_back(PexorText::T("routes.title")); });

    PexorLanguageState::SetLanguage("tt-RU");
    PexorLanguageState::SetLanguage("ru-RU");
    // The lambda refers to the local `titles`, so it must go before that does. The third switch
    // then reaches only the fixture's recorder, which is why `seen` has three entries and `titles`
    // two.
    PexorLanguageState::LanguageChanged().Unsubscribe(token);
    PexorLanguageState::SetLanguage("tt-RU");

    EXPECT_EQ(seen, (std::vector<std::string>{"tt-RU", "ru-RU", "tt-RU"}));
    EXPECT_EQ(titles, (std::vector<std::string>{"Маршрутлар", "Маршруты"}));
}

TEST_F(LanguageStateTest, HandlersRunInSubscriptionOrder) {
    std::vector<int> order;
    const auto first = PexorLanguageState::LanguageChanged().Subscribe([&] { order.push_back(1); });
    const auto second = PexorLanguageState::LanguageChanged().Subscribe([&] { order.push_back(2); });
    PexorLanguageState::ToggleLanguage();
    // TearDown removes the recorder only; these two refer to the local `order` and have to be
    // removed here.
    PexorLanguageState::LanguageChanged().Unsubscribe(first);
    PexorLanguageState::LanguageChanged().Unsubscribe(second);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(LanguageStateTest, ToggleTwiceRaisesTwiceAndReturns) {
    PexorLanguageState::ToggleLanguage();
    EXPECT_TRUE(PexorLanguageState::IsTatar());
    EXPECT_EQ(PexorLanguageState::CurrentLanguageLabel(), "Татарча");
    PexorLanguageState::ToggleLanguage();
    EXPECT_FALSE(PexorLanguageState::IsTatar());
    EXPECT_EQ(PexorLanguageState::CurrentLanguageLabel(), "Русский");
    EXPECT_EQ(seen, (std::vector<std::string>{"tt-RU", "ru-RU"}));
}

// "en-US" reads as Russian, so the toggle goes to Tatar and overwrites the stray text.
TEST_F(LanguageStateTest, ToggleFromAStrayValueSwitchesToTatar) {
    StoreLocale("en-US");
    PexorLanguageState::ToggleLanguage();
    EXPECT_EQ(Preferences::GetString("pexor.settings.language"), "tt-RU");
    EXPECT_EQ(seen, (std::vector<std::string>{"tt-RU"}));
}

// The switch is saved at once, so it outlives the process even if the app never quits
// cleanly.
class LanguagePersistenceTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::UseFile(_dir.path()); }
    // Runs before the members are destroyed, so the store has left the file by the time `_dir`
    // goes away.
    void TearDown() override { Preferences::UseMemory(); }

    // Drops everything in memory, as a new process would, and reads the file again.
    static void Restart() { Preferences::Reset(); }

private:
    Pexor::Tests::ScratchDir _dir{"pexor-language"};
};

// No save call stands between the switch and the restart, so the Tatar read afterwards can only
// come from the file.
TEST_F(LanguagePersistenceTest, SwitchSurvivesARestartWithoutAnotherSave) {
    PexorLanguageState::SetLanguage("tt-RU");
    Restart();
    EXPECT_TRUE(PexorLanguageState::IsTatar());
    EXPECT_EQ(PexorText::T("routes.title"), "Маршрутлар");

    PexorLanguageState::ToggleLanguage();
    Restart();
    EXPECT_EQ(PexorLanguageState::CurrentLocale(), "ru-RU");
    // A missing key would read as "ru-RU" too; the raw value shows that switching back stores the
    // locale and does not just remove the key.
    EXPECT_EQ(Preferences::GetString("pexor.settings.language"), "ru-RU");
}

}  // namespace
}  // namespace Pexor::Data
