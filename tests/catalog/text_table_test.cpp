/*
 * Guards the interface texts in Russian and Tatar: the wording of chosen texts, the exact set of
 * keys, the placeholders and the script used. The hand-kept lists in front of the tests are the
 * expected side; the tests walk them and compare them with the table entries, the two dictionaries
 * and the answers of T. Adding or renaming a key therefore means changing kAllKeys too, and
 * kFormattedKeys if its text takes arguments. The fixed rows have a second use, since the keys
 * allowed to read the same in both languages are derived from them.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "language_fixture.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "src/catalog/pexor_text_table.h"

namespace Pexor::Data {
namespace {

using Testing::LanguageFixture;

// Expected wording of one key. The pointers refer to string literals, which live as long as the
// program, so a row owns nothing and can be copied freely.
struct FixedText {
    const char* key;
    // Russian text. {n} marks an argument, and \n is a real line break, as in the two-line badge
    // titles.
    const char* ru;
    // Tatar text. It may equal the Russian one; such rows are what exempts a key from the check
    // that the languages differ.
    const char* tt;
};

// Texts whose wording is fixed, byte for byte, in both languages.
// clang-format off
const std::vector<FixedText> kFixedTexts = {
    {"city",
     "КАЗАНЬ · TATARSTAN",
     "КАЗАН · ТАТАРСТАН"},
    {"home.continue",
     "Продолжить прогулку · {0}",
     "Сәяхәтне дәвам итү · {0}"},
    {"routes.title",
     "Маршруты",
     "Маршрутлар"},
    {"routes.count",
     "{0} маршрутов",
     "{0} маршрут"},
    {"route.cardTitle",
     "Маршрут — {0} минут",
     "Маршрут — {0} минут"},
    {"route.heroTitle",
     "Маршрут {0} · {1} минут",
     "{0} нче маршрут · {1} минут"},
    {"route.meta",
     "{0} мин   ·   {1}   ·   {2} точек",
     "{0} мин   ·   {1}   ·   {2} нокта"},
    {"route.progressMeta",
     "{0} из {1} точек · {2}",
     "{0} / {1} нокта · {2}"},
    {"route.remaining",
     "≈ {0} мин осталось",
     "≈ {0} мин калды"},
    {"ar.subtitle",
     "Маршрут {0} · {1} точек · {2} минут",
     "{0} нче маршрут · {1} нокта · {2} минут"},
    {"ar.disclosure.title",
     "Данные для AR",
     "AR өчен мәгълүматлар"},
    {"ar.disclosure.body",
     "Приложение использует Google Play Services for AR (ARCore) — сервис Google. Для работы AR Google обрабатывает данные датчиков, включая камеру и геолокацию. На сервис распространяется Политика конфиденциальности Google. Подробнее — по ссылкам ниже.",
     "Кушымта Google компаниясенең Google Play Services for AR (ARCore) хезмәтен куллана. AR эшләсен өчен Google сенсор мәгълүматларын, шул исәптән камера һәм геолокация мәгълүматларын, эшкәртә. Бу хезмәткә Google'ның конфиденциальлек сәясәте кагыла. Тулырак — түбәндәге сылтамаларда."},
    {"ar.disclosure.googleData",
     "Как Google обрабатывает данные AR",
     "Google AR мәгълүматларын ничек эшкәртә"},
    {"ar.disclosure.googlePrivacy",
     "Политика конфиденциальности Google",
     "Google конфиденциальлек сәясәте"},
    {"ar.disclosure.appPrivacy",
     "Политика конфиденциальности Pexor",
     "Pexor конфиденциальлек сәясәте"},
    {"ar.disclosure.terms",
     "Условия использования Pexor",
     "Pexor куллану шартлары"},
    {"ar.disclosure.continue",
     "Продолжить",
     "Дәвам итү"},
    {"ar.disclosure.cancel",
     "Отмена",
     "Баш тарту"},
    {"ar.completedBody",
     "Просмотрено {0} из {1} точек. Прогресс сохранён.",
     "{0} / {1} нокта каралды. Прогресс сакланды."},
    {"map.attribution",
     "© OpenStreetMap contributors · OpenFreeMap",
     "© OpenStreetMap contributors · OpenFreeMap"},
    {"navigation.preparing",
     "Подготовка навигации...",
     "Навигация әзерләнә..."},
    {"navigation.checkingDistance",
     "Проверяем расстояние до маршрута...",
     "Маршрутка кадәр араны тикшерәбез..."},
    {"navigation.startCheckTitle",
     "Проверяем геопозицию",
     "Урынны тикшерәбез"},
    {"navigation.notStarted",
     "Маршрут не запущен",
     "Маршрут башланмады"},
    {"navigation.tooFarTitle",
     "Вы слишком далеко",
     "Сез бик ерак"},
    {"navigation.tooFar",
     "До ближайшего объекта этого маршрута около {0} км. Вы слишком далеко: маршрут можно запустить не дальше 100 км от ближайшего объекта. Выберите маршрут поблизости.",
     "Бу маршрутның иң якын объектына кадәр якынча {0} км. Сез бик ерак: маршрутны иң якын объекттан 100 км дан ераграк булмаган урында башларга мөмкин. Якындагы маршрутны сайлагыз."},
    {"navigation.invalidLocation",
     "Не удалось проверить расстояние до маршрута. Проверьте геопозицию и попробуйте снова.",
     "Маршрутка кадәр араны тикшереп булмады. Урынны тикшерегез һәм яңадан сынап карагыз."},
    {"navigation.waitingLocation",
     "Определяем геопозицию. Карта доступна.",
     "Урынны билгелибез. Карта ачык."},
    {"navigation.locationDisabled",
     "Геопозиция выключена. Включите её и запустите маршрут снова.",
     "Геолокация сүнгән. Аны кабызып, маршрутны яңадан башлагыз."},
    {"navigation.locationUnavailable",
     "Не удалось определить геопозицию. Запустите маршрут снова.",
     "Урынны билгеләп булмады. Маршрутны яңадан башлагыз."},
    {"navigation.mapReadyWaitingAr",
     "Карта готова. Ожидаем AR-привязку.",
     "Карта әзер. AR бәйләнешен көтәбез."},
    {"navigation.walkingRouteReady",
     "Пешеходный маршрут построен.",
     "Җәяүле маршрут төзелде."},
    {"navigation.directLine",
     "Прямая линия до точки, не пешеходный путь.",
     "Ноктага туры сызык, җәяүле юл түгел."},
    {"navigation.error",
     "Ошибка",
     "Хата"},
    {"navigation.ready",
     "Навигация",
     "Навигация"},
    {"navigation.waiting",
     "Ожидание",
     "Көтү"},
    {"notification.channel",
     "Активный маршрут",
     "Актив маршрут"},
    {"notification.started",
     "Маршрут запущен",
     "Маршрут башланды"},
    {"notification.target",
     "Цель: {0}",
     "Максат: {0}"},
    {"notification.progress",
     "Посещено {0} из {1}",
     "Каралган: {0} / {1}"},
    {"notification.paused",
     "Откройте приложение для продолжения прогулки.",
     "Сәяхәтне дәвам итү өчен кушымтаны ачыгыз."},
    {"notification.arrived",
     "Вы у цели. Осмотрите объект.",
     "Сез максатта. Объектны карагыз."},
    {"reached.reward",
     "+10 очков",
     "+10 балл"},
    {"reached.routeProgress",
     "{0} из {1} · Маршрут {2}",
     "{0} / {1} · {2} нче маршрут"},
    {"reached.defaultDescription",
     "Точка маршрута отмечена как просмотренная.",
     "Маршрут ноктасы каралган дип билгеләнде."},
    {"reached.syuyumbikeDescription",
     "58-метровая «падающая» башня, символ Казанского кремля. Построена в XVII веке, отклонена на 1.98 м.",
     "58 метрлы «авыш» манара, Казан Кремле символы. XVII гасырда төзелгән, 1.98 м авышкан."},
    {"reached.prophylactoriumDescription",
     "Профилакторий ХУРНЕЛ на Московском шоссе. Внешний контур здания используется для проверки наложения обеих анимированных AR-моделей на реальный мир.",
     "Мәскәү шоссесындагы ХУРНЕЛ профилакторие. Бинаның тышкы контуры ике анимацияле AR-модельне реаль дөньяга туры китерүне тикшерү өчен кулланыла."},
    {"ach.progress",
     "Посещено точек: {0} из {1}",
     "Каралган нокталар: {0} / {1}"},
    {"badge.first.title",
     "Первый\nобъект",
     "Беренче\nобъект"},
    {"badge.first.subtitle",
     "Любая точка",
     "Теләсә кайсы нокта"},
    {"badge.kremlin.title",
     "Кремль\nпройден",
     "Кремль\nүтелде"},
    {"badge.kremlin.subtitle",
     "Маршрут 1",
     "1 нче маршрут"},
    {"badge.ar.title",
     "AR-\nисследователь",
     "AR-\nтикшерүче"},
    {"badge.ar.subtitle",
     "5 AR-точек",
     "5 AR-нокта"},
    {"badge.history.title",
     "Историк\nКазани",
     "Казан\nтарихчысы"},
    {"badge.history.subtitle",
     "Все маршруты",
     "Барлык маршрутлар"},
    {"badge.walk.title",
     "60 минут\nпрогулки",
     "60 минут\nсәяхәт"},
    {"badge.walk.subtitle",
     "Маршрут 3",
     "3 нче маршрут"},
    {"recent.points",
     "+10 очков · {0}",
     "+10 балл · {0}"},
    {"settings.pexor",
     "Pexor",
     "Pexor"},
    {"settings.resetSubtitle",
     "{0} точки будут стёрты",
     "{0} нокта чистартылачак"},
    {"settings.about",
     "О приложении Pexor",
     "Pexor кушымтасы турында"},
    {"settings.version",
     "версия {0}",
     "версия {0}"},
    {"nav.walkingWarning",
     "Пешеходный маршрут может быть неполным. Сверяйтесь с обстановкой на месте.",
     "Җәяүле маршрут тулы булмаска мөмкин. Урындагы хәлгә игътибар итегез."},
    {"date.recent",
     "недавно",
     "күптән түгел"},
    {"date.today",
     "сегодня",
     "бүген"},
    {"date.yesterday",
     "вчера",
     "кичә"},
    {"unit.min",
     "мин",
     "мин"},
    {"unit.meter",
     "м",
     "м"},
    {"unit.km",
     "км",
     "км"},
    {"point.spasskayaLong",
     "Главные ворота Казанского Кремля",
     "Казан Кремленең төп капкалары"},
    {"point.spasskayaShort",
     "Главные ворота Казанского кремля",
     "Казан Кремленең төп капкалары"},
    {"point.syuyumbike",
     "Падающая башня с легендой",
     "Риваятьле авыш манара"},
    {"point.kulSharif",
     "Главная соборная мечеть",
     "Төп җәмигъ мәчете"},
    {"point.petropavlovsky",
     "Барочный собор 1726 года",
     "1726 елгы барокко соборы"},
    {"point.epiphany",
     "Самая высокая колокольня города",
     "Шәһәрнең иң биек чаң манарасы"},
    {"point.arDefault",
     "AR-точка маршрута",
     "AR-маршрут ноктасы"},
};

// Every key the interface looks up, by family.
const std::vector<std::string> kAllKeys = {
    // city
    "city",
    // home
    "home.subtitle", "home.current", "home.openRoutes", "home.continue", "home.continuePlain",
    "home.stat.routes", "home.stat.points", "home.stat.ar",
    // routes
    "routes.title", "routes.count",
    // filter
    "filter.all", "filter.test",
    // route
    "route.active", "route.open", "route.select", "route.notSelected", "route.notFound",
    "route.cardTitle", "route.heroTitle", "route.testFallback", "route.kremlinTerritory",
    "route.badge.test", "route.badge.easy", "route.badge.medium", "route.badge.full",
    "route.meta", "route.progressMeta", "route.remaining", "route.startAr", "route.openMap",
    "route.state.visited", "route.state.now",
    // history
    "history.title", "history.preview", "history.back", "history.notFound",
    // ar
    "ar.title", "ar.subtitle", "ar.scan", "ar.accessTitle", "ar.accessGps", "ar.accessCamera",
    "ar.disclosure.title", "ar.disclosure.body", "ar.disclosure.googleData",
    "ar.disclosure.googlePrivacy", "ar.disclosure.appPrivacy", "ar.disclosure.terms",
    "ar.disclosure.continue", "ar.disclosure.cancel", "ar.ready", "ar.spawn", "ar.nearest",
    "ar.backRoutes", "ar.noTarget", "ar.goal", "ar.active", "ar.distanceLabel", "ar.etaLabel",
    "ar.map", "ar.stop", "ar.stopShort", "ar.models.all", "ar.completedEyebrow",
    "ar.completedPill", "ar.completedTitle", "ar.completedBody", "ar.completedBodyFallback",
    "ar.completedRoute", "ar.completedReset",
    // map
    "map.title", "map.center", "map.loading", "map.loadingSubtitle", "map.noRoute",
    "map.pointPreview", "map.attribution", "map.backAr", "map.backShort",
    // navigation
    "navigation.preparing", "navigation.checkingDistance", "navigation.startCheckTitle",
    "navigation.notStarted", "navigation.tooFarTitle", "navigation.tooFar",
    "navigation.invalidLocation", "navigation.waitingLocation", "navigation.locationDisabled",
    "navigation.locationUnavailable", "navigation.mapReadyWaitingAr",
    "navigation.walkingRouteReady", "navigation.directLine", "navigation.error",
    "navigation.ready", "navigation.waiting",
    // notification
    "notification.channel", "notification.started", "notification.target",
    "notification.progress", "notification.paused", "notification.arrived",
    // reached
    "reached.emptyTitle", "reached.backRoute", "reached.reward", "reached.routeProgress",
    "reached.seen", "reached.next", "reached.defaultDescription",
    "reached.syuyumbikeDescription", "reached.lakorDescription",
    "reached.prophylactoriumDescription",
    // ach
    "ach.title", "ach.subtitle", "ach.score", "ach.progress", "ach.badges", "ach.recent",
    // badge
    "badge.first.title", "badge.first.subtitle", "badge.kremlin.title",
    "badge.kremlin.subtitle", "badge.ar.title", "badge.ar.subtitle", "badge.history.title",
    "badge.history.subtitle", "badge.walk.title", "badge.walk.subtitle", "badge.tests.title",
    "badge.tests.subtitle",
    // recent
    "recent.points", "recent.emptyTitle", "recent.emptySubtitle",
    // settings
    "settings.title", "settings.off", "settings.notifications", "settings.routePoints",
    "settings.language", "settings.permissions", "settings.camera", "settings.cameraSubtitle",
    "settings.location", "settings.locationSubtitle", "settings.arcoreSubtitle",
    "settings.documents", "settings.privacy", "settings.terms", "settings.googleArData",
    "settings.googlePrivacy", "settings.pexor", "settings.google", "settings.ok",
    "settings.reset", "settings.resetSubtitle", "settings.about", "settings.version",
    // nav
    "nav.home", "nav.routes", "nav.awards", "nav.more", "nav.walkingWarning",
    // date
    "date.recent", "date.today", "date.yesterday",
    // unit
    "unit.min", "unit.meter", "unit.km",
    // point
    "point.spasskayaLong", "point.spasskayaShort", "point.syuyumbike", "point.kulSharif",
    "point.petropavlovsky", "point.epiphany", "point.arDefault",
};

// clang-format on

// Keys whose texts take arguments, with the placeholders they hold in both languages.
const std::vector<std::pair<std::string, std::set<std::string>>> kFormattedKeys = {
    {"home.continue", {"{0}"}},
    {"routes.count", {"{0}"}},
    {"route.cardTitle", {"{0}"}},
    {"route.heroTitle", {"{0}", "{1}"}},
    {"route.meta", {"{0}", "{1}", "{2}"}},
    {"route.progressMeta", {"{0}", "{1}", "{2}"}},
    {"route.remaining", {"{0}"}},
    {"ar.subtitle", {"{0}", "{1}", "{2}"}},
    {"ar.completedBody", {"{0}", "{1}"}},
    {"navigation.tooFar", {"{0}"}},
    {"notification.target", {"{0}"}},
    {"notification.progress", {"{0}", "{1}"}},
    {"reached.routeProgress", {"{0}", "{1}", "{2}"}},
    {"ach.progress", {"{0}", "{1}"}},
    {"recent.points", {"{0}"}},
    {"settings.resetSubtitle", {"{0}"}},
    {"settings.version", {"{0}"}},
};

// Collects the distinct brace groups of a text by running a regex over it. "{0} из {1} точек ·
// {2}" gives {0}, {1} and {2}; a group that occurs twice is returned once, because the result is a
// set. The order in the text is lost as well, so callers compare which placeholders occur and not
// where.
std::set<std::string> BracedParts(std::string_view text) {
    // The closing brace is optional, so an unclosed "{0 мин" is returned as it stands and fails
    // the comparison with "{0}" instead of being overlooked. A group also ends before the next
    // opening brace: "{0{1}" gives "{0" and "{1}". Static, so the pattern is compiled once.
    static const std::regex braced(R"(\{[^{}]*\}?)");
    std::set<std::string> parts;
    // The iterator needs std::string iterators and keeps referring to the characters, so the view
    // is copied into a local that outlives the loop.
    const std::string s(text);
    // A default-constructed iterator marks the end. A text without braces reaches it at once and
    // gives an empty set.
    for (auto it = std::sregex_iterator(s.begin(), s.end(), braced); it != std::sregex_iterator(); ++it)
        parts.insert(it->str());
    return parts;
}

// Gives these tests a suite name of their own on top of the shared language fixture.
class TextTableTest : public LanguageFixture {};

// Reads through T and not from the dictionaries, so a failure can come from the language switch as
// well as from the wording. Blanks count too: the three spaces on either side of the dot in
// "route.meta" have to be kept.
TEST_F(TextTableTest, FixedTextsReadExactlyInEachLanguage) {
    for (const auto& row : kFixedTexts) {
        SCOPED_TRACE(row.key);
        // T answers in the language current at the call, and the previous row left Tatar selected,
        // so both halves of a row set their own.
        PexorLanguageState::SetLanguage(PexorLanguageState::RussianLocale);
        EXPECT_EQ(PexorText::T(row.key), row.ru);
        PexorLanguageState::SetLanguage(PexorLanguageState::TatarLocale);
        EXPECT_EQ(PexorText::T(row.key), row.tt);
    }
}

// Compares the key sets in three places: the hand-kept list, the raw table entries and the two
// dictionaries. The entries are checked separately for repeats because a dictionary holds a key
// once and could not show that it was entered twice.
TEST_F(TextTableTest, BothDictionariesHoldExactlyTheInterfaceKeys) {
    // Building a set drops repeated keys, which is what the size comparison below relies on.
    const std::set<std::string> expected(kAllKeys.begin(), kAllKeys.end());
    // The literal count makes a change to the key list a deliberate one and has to be updated with
    // it. The next line shows that no key is listed twice, since 174 listed keys must leave 174 in
    // the set. Both are ASSERTs because the later comparisons mean nothing against a wrong
    // expected list.
    ASSERT_EQ(kAllKeys.size(), 174u);
    ASSERT_EQ(expected.size(), kAllKeys.size());

    std::set<std::string> tableKeys;
    for (const auto& entry : PexorTextTable::Entries()) {
        // insert returns a pair whose bool is false if the key was already there. EXPECT lets the
        // loop go on, so several repeated keys show up in one run.
        EXPECT_TRUE(tableKeys.insert(std::string(entry.key)).second) << "twice: " << entry.key;
    }
    // Equality works in both directions: it fails for a table key that the list lacks and for a
    // listed key that the table lacks.
    EXPECT_EQ(tableKeys, expected);

    // Checked apart from the entries, so a key that is in the table but absent from one language's
    // dictionary is noticed.
    for (const auto* dictionary : {&PexorText::Ru(), &PexorText::Tt()}) {
        std::set<std::string> keys;
        // Keys are copied into std::string to give a set of the same type as the expected one.
        for (const auto& [key, text] : *dictionary) keys.insert(std::string(key));
        EXPECT_EQ(keys, expected);
    }
}

// Derives the shared keys from the fixed rows, pins them to eight names, and then requires the two
// languages to differ for the remaining keys. A new text that reads the same in both languages
// therefore needs a row in kFixedTexts and a name in the pinned set, or the last check fails.
TEST_F(TextTableTest, EveryTextIsPresentAndTatarIsItsOwnUnlessShared) {
    // The only keys whose Tatar text is the Russian one.
    std::set<std::string> shared;
    // One side is wrapped in a string_view so that == compares characters. Two plain pointers
    // would be compared by address, and equal literals need not share one.
    for (const auto& row : kFixedTexts)
        if (std::string_view(row.ru) == row.tt) shared.insert(row.key);
    // Without this check, a fixed row whose Tatar column repeats the Russian text by mistake would
    // silently exempt its key from the comparison below.
    EXPECT_EQ(shared,
              (std::set<std::string>{"route.cardTitle", "navigation.ready", "settings.version", "unit.min",
                                     "unit.meter", "unit.km", "settings.pexor", "map.attribution"}));

    for (const auto& key : kAllKeys) {
        SCOPED_TRACE(key);
        const auto ru = PexorText::Ru().find(key);
        const auto tt = PexorText::Tt().find(key);
        // ASSERT, because the iterators are dereferenced below and an end iterator must not be.
        ASSERT_NE(ru, PexorText::Ru().end());
        ASSERT_NE(tt, PexorText::Tt().end());
        EXPECT_FALSE(ru->second.empty());
        EXPECT_FALSE(tt->second.empty());
        // Blank means a space or a newline here. The break inside "Кремль\nпройден" is accepted,
        // while one at either end is not. A text made of blanks alone gives npos, which differs
        // from 0.
        EXPECT_EQ(ru->second.find_first_not_of(" \n"), 0u) << "leading blank";
        // size() - 1 is the index of the last byte, not of the last letter: "мин" takes six bytes
        // in UTF-8, so 5 is expected. An empty text would pass this line, as npos equals size_t 0
        // - 1, which is why emptiness is checked on its own above.
        EXPECT_EQ(ru->second.find_last_not_of(" \n"), ru->second.size() - 1) << "trailing blank";
        EXPECT_EQ(tt->second.find_first_not_of(" \n"), 0u) << "leading blank";
        EXPECT_EQ(tt->second.find_last_not_of(" \n"), tt->second.size() - 1) << "trailing blank";
        // Catches a Russian text that was copied into the Tatar column and left untranslated.
        if (!shared.count(key)) {
            EXPECT_NE(ru->second, tt->second);
        }
    }
}

// Splits the keys in two: the formatted ones must hold exactly the listed placeholders in both
// languages, and the others no brace at all. As sets are compared, a translation may reorder its
// placeholders but not drop or add one.
TEST_F(TextTableTest, PlaceholdersAreOnlyInFormattedTextsAndMatchAcrossLanguages) {
    // Filled by the first loop and read by the second to pass over the formatted keys, so the
    // loops cannot be swapped.
    std::set<std::string> formatted;
    for (const auto& [key, placeholders] : kFormattedKeys) {
        SCOPED_TRACE(key);
        formatted.insert(key);
        // For "ar.completedBody" the Russian "{0} из {1}" and the Tatar "{0} / {1}" both reduce to
        // {0} and {1}. at() throws for an absent key, so a missing text cannot pass as one without
        // placeholders.
        EXPECT_EQ(BracedParts(PexorText::Ru().at(key)), placeholders);
        EXPECT_EQ(BracedParts(PexorText::Tt().at(key)), placeholders);
    }
    for (const auto& key : kAllKeys) {
        if (formatted.count(key)) continue;
        SCOPED_TRACE(key);
        for (const auto* dictionary : {&PexorText::Ru(), &PexorText::Tt()}) {
            const std::string_view text = dictionary->at(key);
            // Looks for single brace characters instead of groups, so a lone "}" that BracedParts
            // would not report fails here as well.
            EXPECT_EQ(text.find_first_of("{}"), std::string_view::npos);
        }
    }
}

// Takes each run of ASCII letters in a Tatar text and requires it to be a listed name. This also
// exposes Latin lookalikes: a Latin "a" typed inside a Cyrillic word forms the run "a", which is
// not listed. The Russian "city" text would fail on "TATARSTAN", whereas the Tatar one has no
// Latin run.
TEST_F(TextTableTest, TatarTextsAreWrittenInCyrillic) {
    // Latin letters belong only to brand and product names and Roman numerals inside a text.
    static const std::regex latinWord("[A-Za-z]+");
    // Names are compared as whole runs and with their case. Any other character ends a run, so
    // "Google'ның" gives "Google" and "AR-модельне" gives "AR". A name of several words needs one
    // entry per word, which is why "for" and "contributors" are here.
    const std::set<std::string> names = {"AR",          "ARCore", "Google",        "Play",
                                         "Services",    "for",    "OpenStreetMap", "contributors",
                                         "OpenFreeMap", "Pexor",  "GPS",           "XVII"};
    for (const auto& key : kAllKeys) {
        SCOPED_TRACE(key);
        // A named copy, because the iterators and their matches point into it for the whole loop.
        const std::string text(PexorText::Tt().at(key));
        // The regex works on bytes. In UTF-8 the bytes of a Cyrillic letter are all 0x80 or above,
        // so they cannot match A-Z or a-z and simply separate the runs.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), latinWord);
             it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(names.count(it->str())) << it->str();
    }
}

// Tries near misses of "routes.title", by case or by a blank at one end. Both dictionaries must
// lack them and T must hand them back, so a key is neither folded nor trimmed on the way.
TEST_F(TextTableTest, LookupIsCaseSensitive) {
    for (const char* key :
         {"Routes.title", "routes.Title", "ROUTES.TITLE", "routes.title ", " routes.title"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(PexorText::Ru().count(key), 0u);
        EXPECT_EQ(PexorText::Tt().count(key), 0u);
        // No language is set in this test; a key missing from both dictionaries is expected back
        // unchanged in either one.
        EXPECT_EQ(PexorText::T(key), key);
    }
}

}  // namespace
}  // namespace Pexor::Data
