/*
 * Checks text lookup by key and placeholder formatting against the language held in shared state.
 * The tests store a locale through the fixture and then call T for the plain text or F for the
 * formatted one, so the stored value at the time of the call decides which language answers. An
 * unknown key comes back as its own text, and F formats that text too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language_fixture.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"

namespace Pexor::Data {
namespace {

using Engine::Invariant::FormatArg;
using Testing::LanguageFixture;

// Adds nothing to the fixture; TEST_F takes the suite name from the class, so the tests get a
// suite of their own.
class TextLookupTest : public LanguageFixture {};

TEST_F(TextLookupTest, FollowsTheStoredLanguageAtEachLookup) {
    EXPECT_EQ(PexorText::T("routes.title"), "Маршруты");  // nothing stored
    StoreLocale("tt-RU");
    EXPECT_EQ(PexorText::T("routes.title"), "Маршрутлар");
    StoreLocale("ru-RU");
    EXPECT_EQ(PexorText::T("routes.title"), "Маршруты");
}

TEST_F(TextLookupTest, UnknownStoredValuesLookUpRussian) {
    // Near misses of "tt-RU" in case, region or surrounding blanks count as unknown, so the stored
    // value is matched exactly, without trimming or case folding.
    for (const char* stored : {"", "en", "TT-RU", "tt-ru", "tt", " tt-RU", "tt-RU "}) {
        SCOPED_TRACE(stored);
        StoreLocale(stored);
        EXPECT_EQ(PexorText::T("settings.language"), "Язык");
    }
}

TEST_F(TextLookupTest, MissingKeyComesBackUnchangedInBothLanguages) {
    for (const char* locale : {"ru-RU", "tt-RU"}) {
        SCOPED_TRACE(locale);
        StoreLocale(locale);
        EXPECT_EQ(PexorText::T("routes.nothing"), "routes.nothing");
        EXPECT_EQ(PexorText::T(""), "");
        // The braces come back intact because T does no formatting.
        EXPECT_EQ(PexorText::T("Маршрут {0}"), "Маршрут {0}");
    }
}

TEST_F(TextLookupTest, SharedTextsAreStillTakenFromTheTatarTable) {
    StoreLocale("tt-RU");
    for (const char* key : {"unit.min", "unit.meter", "unit.km", "navigation.ready", "settings.pexor"}) {
        SCOPED_TRACE(key);
        // These texts read the same in both languages, so the value alone cannot tell the tables
        // apart. What at() adds is that it throws if the key is absent from the Tatar one.
        EXPECT_EQ(PexorText::T(key), PexorText::Tt().at(key));
    }
}

// One call of F: args[i] replaces {i} in the text found for the key. Integers, floats, doubles and
// strings can be mixed in a row.
struct FormatCase {
    const char* locale;
    const char* key;
    std::vector<FormatArg> args;
    std::string expected;
};

// Invariant means that the decimal separator stays "." although Russian usually writes a comma:
// 2.5 gives "2.5", and 150.0 gives "150".
TEST_F(TextLookupTest, FormatsUnderTheInvariantCulture) {
    const std::vector<FormatCase> cases = {
        {"ru-RU", "route.cardTitle", {20}, "Маршрут — 20 минут"},
        {"tt-RU", "route.cardTitle", {20}, "Маршрут — 20 минут"},
        {"ru-RU", "ar.completedBody", {3, 5}, "Просмотрено 3 из 5 точек. Прогресс сохранён."},
        {"tt-RU", "ar.completedBody", {3, 5}, "3 / 5 нокта каралды. Прогресс сакланды."},
        {"ru-RU", "route.meta", {40, "2.4 км", 7}, "40 мин   ·   2.4 км   ·   7 точек"},
        {"tt-RU", "route.meta", {40, "2.4 км", 7}, "40 мин   ·   2.4 км   ·   7 нокта"},
        {"ru-RU", "route.heroTitle", {2, 40}, "Маршрут 2 · 40 минут"},
        {"tt-RU", "route.heroTitle", {2, 40}, "2 нче маршрут · 40 минут"},
        {"tt-RU", "reached.routeProgress", {1, 6, 3}, "1 / 6 · 3 нче маршрут"},
        {"ru-RU", "notification.target", {"Башня Сююмбике"}, "Цель: Башня Сююмбике"},
        {"ru-RU", "settings.version", {"0.1.0"}, "версия 0.1.0"},
        {"ru-RU", "home.continue", {"125 м"}, "Продолжить прогулку · 125 м"},
        // Whole kilometres passed as a double print without a fraction.
        {"ru-RU",
         "navigation.tooFar",
         {150.0},
         "До ближайшего объекта этого маршрута около 150 км. Вы слишком далеко: маршрут можно "
         "запустить не дальше 100 км от ближайшего объекта. Выберите маршрут поблизости."},
        // A fraction keeps "." as its decimal point.
        {"ru-RU", "route.remaining", {2.5}, "≈ 2.5 мин осталось"},
        {"tt-RU", "route.remaining", {2.5f}, "≈ 2.5 мин калды"},
        // Extra arguments are ignored; a placeholder without an argument stays as it is.
        {"ru-RU", "routes.count", {3, 99}, "3 маршрутов"},
        {"ru-RU", "ach.progress", {4}, "Посещено точек: 4 из {1}"},
        // A text found by the key fallback is formatted too.
        {"tt-RU", "debug.{0} of {1}", {1, 2}, "debug.1 of 2"},
        {"ru-RU", "city", {}, "КАЗАНЬ · TATARSTAN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.key);
        // Rows alternate between languages and F reads the stored one when called, so it is set
        // anew for each row.
        StoreLocale(c.locale);
        EXPECT_EQ(PexorText::F(c.key, c.args), c.expected);
    }
}

}  // namespace
}  // namespace Pexor::Data
