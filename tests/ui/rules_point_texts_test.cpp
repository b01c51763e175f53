/*
 * Checks, in Russian and in Tatar, which text a route point gets as its subtitle and as its
 * description once reached. Both tests walk a table whose rows give either a text key, looked up
 * for the language of the pass, or a literal expected in both languages. The language is shared
 * state, so each pass sets it before asking the shell for a text.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {
namespace {

Data::RoutePointDefinition Point(std::string id, std::string shortText = "", std::string inspection = "") {
    Data::RoutePointDefinition p;
    p.id = std::move(id);
    p.shortDescription = std::move(shortText);
    p.inspectionDescription = std::move(inspection);
    return p;
}

// Picks the table by its argument and not by the current language, so the expected text stays
// independent of the state under test.
std::string Text(bool tatar, const char* key) {
    return std::string((tatar ? Data::PexorText::Tt() : Data::PexorText::Ru()).at(key));
}

constexpr const char* SpasskayaStory =
    "Спасская башня встречала гостей Кремля как главный парадный вход. Представьте шум торговой улицы у "
    "ворот и караул, который первым видел городские новости.";

class RulesPointTextsTest : public ShellTest {};

TEST_F(RulesPointTextsTest, PointSubtitles) {
    struct Case {
        const char* routeId;
        const char* pointId;
        const char* shortText;
        const char* key;  // the text of this key, or else
        const char* text;
    };
    // The rows fix an order of choice: a known id wins over the point's own short text ("Своя
    // строка" is ignored), an unknown id shows its short text, and a blank one gives way to the
    // default. The Spasskaya tower alone depends on the route, with a long text on the 20-minute
    // one and a short text elsewhere. Ids are case-sensitive, so "Kul_sharif" counts as unknown.
    const Case cases[] = {
        {"kazan-20-kremlin", "spasskaya_tower", "", "point.spasskayaLong", nullptr},
        {"kazan-40-kremlin-baumana", "spasskaya_tower", "", "point.spasskayaShort", nullptr},
        {"kazan-20-kremlin", "syuyumbike_tower", "Своя строка", "point.syuyumbike", nullptr},
        {"walk", "kul_sharif", "", "point.kulSharif", nullptr},
        {"walk", "petropavlovsky_cathedral", "", "point.petropavlovsky", nullptr},
        {"walk", "epiphany_belltower", "", "point.epiphany", nullptr},
        {"walk", "shamil_house", "Дом с башенками", nullptr, "Дом с башенками"},
        {"walk", "shamil_house", "   ", "point.arDefault", nullptr},
        {"walk", "shamil_house", "\u00a0\u2007", "point.arDefault", nullptr},  // Unicode spaces are blank too
        {"walk", "Kul_sharif", "", "point.arDefault", nullptr},
    };
    for (bool tatar : {false, true}) {
        Data::PexorLanguageState::SetLanguage(tatar ? "tt-RU" : "ru-RU");
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.routeId << " / " << c.pointId << (tatar ? " (tt)" : " (ru)"));
            Data::RouteDefinition route;
            route.id = c.routeId;
            const Data::RoutePointDefinition point = Point(c.pointId, c.shortText);
            EXPECT_EQ(ShellProbe::GetPointSubtitle(&route, &point), c.key ? Text(tatar, c.key) : c.text);
        }
    }
    // The loop ended on its Tatar pass, hence Text(true, ...) here. A missing route counts as any
    // other route and gives the short text.
    const Data::RoutePointDefinition spasskaya = Point("spasskaya_tower");
    EXPECT_EQ(ShellProbe::GetPointSubtitle(nullptr, &spasskaya), Text(true, "point.spasskayaShort"));
    EXPECT_EQ(ShellProbe::GetPointSubtitle(nullptr, nullptr), "");
}

// Most built-in stories exist in Russian only and show so in both languages.
TEST_F(RulesPointTextsTest, ReachedDescriptions) {
    struct Case {
        const char* pointId;
        const char* shortText;
        const char* inspection;
        const char* key;  // the text of this key, or else
        const char* text;
    };
    // Here the point's own inspection text comes first, then the built-in story for its id, then
    // the short text, then the default. In the second row the story beats "Короткая строка", while
    // tukay_square, which has no story, shows its short text. An inspection text of one space
    // counts as absent.
    const Case cases[] = {
        {"spasskaya_tower", "", "Своя история точки.", nullptr, "Своя история точки."},
        {"spasskaya_tower", "Короткая строка", "", nullptr, SpasskayaStory},
        {"syuyumbike_tower", "Короткая строка", " ", "reached.syuyumbikeDescription", nullptr},
        {"lakor_school", "", "", "reached.lakorDescription", nullptr},
        {"hurnel_prophylactorium", "", "", "reached.prophylactoriumDescription", nullptr},
        {"semvar-point-2", "", "", nullptr,
         "Вторая тестовая точка Семвар. Она нужна, чтобы проверить переход после кнопки «Дальше»: предыдущая точка "
         "отмечается, а маршрут строится к следующей."},
        {"tukay_square", "Площадь Тукая", "", nullptr, "Площадь Тукая"},
        {"tukay_square", "", "", "reached.defaultDescription", nullptr},
        {"Spasskaya_tower", "", "", "reached.defaultDescription", nullptr},
    };
    for (bool tatar : {false, true}) {
        Data::PexorLanguageState::SetLanguage(tatar ? "tt-RU" : "ru-RU");
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.pointId << (tatar ? " (tt)" : " (ru)"));
            const Data::RoutePointDefinition point = Point(c.pointId, c.shortText, c.inspection);
            EXPECT_EQ(Shell::GetReachedDescription(&point), c.key ? Text(tatar, c.key) : c.text);
        }
        // Unlike the subtitle, which is empty for a missing point, the description falls back on
        // the default text.
        EXPECT_EQ(Shell::GetReachedDescription(nullptr), Text(tatar, "reached.defaultDescription"));
    }
}

}  // namespace
}  // namespace Pexor::Tests::Ui
