// The subtitle and the story of a point, shown by the route timeline, the
// point history and the point-reached page.

#include <array>

#include "src/navigation/blank_text.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Data::RouteDefinition;
using Data::RoutePointDefinition;

namespace {

// The built-in story of a point without an inspection text: a text key
// looked up in the current language, or a text shown as it stands in both
// languages (most stories exist in Russian only).
struct BuiltInStory {
    // Compared with the point's whole id by GetReachedDescription, which stops at the first match;
    // a second entry with the same id would never be reached.
    const char* pointId;
    // May be null only when key is set: with both null, GetReachedDescription would build a
    // std::string from a null pointer, which is undefined behaviour.
    const char* text;
    // Takes precedence when both are set. It is looked up each time the story is asked for, so the
    // result follows a language change, while text stays the same.
    const char* key;
};

// clang-format off
constexpr std::array BuiltInStories{
    BuiltInStory{"spasskaya_tower",
                 "Спасская башня встречала гостей Кремля как главный парадный вход. Представьте шум торговой улицы у ворот и караул, который первым видел городские новости.",
                 nullptr},
    BuiltInStory{"syuyumbike_tower", nullptr, "reached.syuyumbikeDescription"},
    BuiltInStory{"kul_sharif",
                 "Кул-Шариф сегодня работает как символ памяти и современной Казани. Здесь удобно увидеть, как рядом существуют крепостные стены, музейная территория и живая городская традиция.",
                 nullptr},
    BuiltInStory{"blagoveshensky_cathedral",
                 "Благовещенский собор связывает Кремль с ранней каменной историей города. Белые стены и спокойные пропорции хорошо контрастируют с более поздними башнями и мечетью.",
                 nullptr},
    BuiltInStory{"petropavlovsky_cathedral",
                 "Петропавловский собор выделяется насыщенным барочным декором. Посмотрите на детали фасада: здание будто собрано из резных орнаментов, колонок и цветных ярусов.",
                 nullptr},
    BuiltInStory{"epiphany_belltower",
                 "Колокольня Богоявленского собора долго была одной из главных вертикалей Казани. Она помогает почувствовать старый масштаб улицы Баумана, где ориентиры читались издалека.",
                 nullptr},
    BuiltInStory{"alexandrovsky_passage",
                 "Александровский пассаж задумывался как эффектный доходный дом с магазинами и гостиничными номерами. Его фасад напоминает, что Баумана была не только прогулочной улицей, но и торговой витриной города.",
                 nullptr},
    BuiltInStory{"shamil_house",
                 "Дом Шамиля похож на городскую легенду в камне: башенки, арки и декоративные детали создают почти сказочный силуэт. Это хорошая точка, чтобы заметить богатство купеческой Казани.",
                 nullptr},
    BuiltInStory{"al_marjani_mosque",
                 "Мечеть Аль-Марджани стала важным знаком татарской городской культуры. Она показывает, как Старо-Татарская слобода сохраняла свой ритм, образование и религиозную жизнь.",
                 nullptr},
    BuiltInStory{"founders_monument",
                 "Тестовая точка у памятника помогает проверить стабильность AR-привязки. Здесь можно оценить, насколько точно линия приводит к объекту и как быстро открывается осмотр.",
                 nullptr},
    BuiltInStory{"kpm_corner",
                 "Тестовый угол маршрута нужен для проверки перестроения линии. Если вы отклонитесь от пути, приложение должно обновить направление к следующей точке.",
                 nullptr},
    BuiltInStory{"dorm_square",
                 "Это тестовая точка маршрута. Используем её, чтобы проверить вход в радиус, появление режима осмотра и запуск следующей навигации без поездки в центр города.",
                 nullptr},
    BuiltInStory{"semvar-point-1",
                 "Первая тестовая точка Семвар. Здесь проверяем старт прогулки: приложение должно вести к ней первой, показывать линию на земле и открывать карточку осмотра при подходе.",
                 nullptr},
    BuiltInStory{"semvar-point-2",
                 "Вторая тестовая точка Семвар. Она нужна, чтобы проверить переход после кнопки «Дальше»: предыдущая точка отмечается, а маршрут строится к следующей.",
                 nullptr},
    BuiltInStory{"semvar-point-3",
                 "Третья тестовая точка Семвар завершает короткую проверку. После её просмотра маршрут должен перейти в состояние завершения и сохранить прогресс.",
                 nullptr},
    BuiltInStory{"lakor_school", nullptr, "reached.lakorDescription"},
    BuiltInStory{"hurnel_prophylactorium", nullptr, "reached.prophylactoriumDescription"},
};
// clang-format on

}  // namespace

// Tries the fixed ids first, then the point's own short description, then a generic line. For the
// ids named here a shortDescription in the route data is therefore never shown. A null point gives
// an empty string.
std::string PexorDemoUiBootstrap::GetPointSubtitle(const RouteDefinition* route, const RoutePointDefinition* point) {
    if (!point) return {};
    const std::string& id = point->id;
    if (id == "spasskaya_tower") {
        // This is the one subtitle that depends on the route: the long form appears on
        // DefaultUiRouteId, the short form on other routes and when no route is given.
        const bool kremlinRoute = route && route->id == DefaultUiRouteId;
        return PexorWidgetBuilders::T(kremlinRoute ? "point.spasskayaLong" : "point.spasskayaShort");
    }
    if (id == "syuyumbike_tower") return PexorWidgetBuilders::T("point.syuyumbike");
    if (id == "kul_sharif") return PexorWidgetBuilders::T("point.kulSharif");
    if (id == "petropavlovsky_cathedral") return PexorWidgetBuilders::T("point.petropavlovsky");
    if (id == "epiphany_belltower") return PexorWidgetBuilders::T("point.epiphany");
    // Catalog text is returned as it stands, without a lookup; a blank one must not leave the
    // subtitle empty, so it falls through to the default key.
    if (!Navigation::IsBlankText(point->shortDescription)) return point->shortDescription;
    return PexorWidgetBuilders::T("point.arDefault");
}

// Picks the first source that has something to say: the point's inspection text, the built-in
// story, the short description, the default text. Unlike GetPointSubtitle, it answers a null point
// with the default text and not with an empty string.
std::string PexorDemoUiBootstrap::GetReachedDescription(const RoutePointDefinition* point) {
    if (!point) return PexorWidgetBuilders::T("reached.defaultDescription");
    // Route data is asked before the table, so giving a point an inspectionDescription replaces
    // its built-in story without touching the table.
    if (!Navigation::IsBlankText(point->inspectionDescription)) return point->inspectionDescription;
    for (const BuiltInStory& story : BuiltInStories) {
        // The id is a std::string, so this compares characters and not the addresses of the
        // literals.
        if (point->id != story.pointId) continue;
        // For "syuyumbike_tower" the key is set and gets looked up; for "kul_sharif" the key is
        // null and the stored text is copied out.
        return story.key ? PexorWidgetBuilders::T(story.key) : std::string(story.text);
    }
    // Only points without an entry in the table get this far, because a matching entry has already
    // returned.
    if (!Navigation::IsBlankText(point->shortDescription)) return point->shortDescription;
    return PexorWidgetBuilders::T("reached.defaultDescription");
}

}  // namespace Pexor::Features::UI
