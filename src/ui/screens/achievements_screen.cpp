// The achievements: the stored walking progress over the public routes as a
// score, a progress bar, five badges and the three most recent visits. No
// buttons; rebuilt from scratch on every refresh of all screens.

#include <algorithm>
#include <string>

#include "engine/io/device_time_zone.h"
#include "engine/io/invariant_format.h"
#include "engine/ui/rect_transform.h"
#include "src/navigation/navigation_target_selector.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::UI::Color;
using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;
using Navigation::NavigationTargetSelector;
using Navigation::NavigationVisitedStateStore;
using Theme = PexorUiTheme;

namespace {

constexpr float ContentHeight = 900;
// The score is derived from the visit count on every build and not stored here: 7 visited points
// show as 70.
constexpr int PointsPerVisit = 10;
// Rows start here and step by the pitch, giving tops of 641, 719 and 797. The third card is 68
// high and ends at 865, inside the content height of 900, so more rows or a larger pitch need a
// taller content.
constexpr float RecentRowsY = 641;
constexpr float RecentRowPitch = 78;
constexpr std::size_t RecentRowCount = 3;

constexpr Color WhiteAt(float alpha) { return Color(1, 1, 1, alpha); }

// Position, text keys and icon of one badge. Whether it is unlocked is not part of it; that comes
// from a parallel array matched by index.
struct BadgeSpec {
    float x, y;
    const char* titleKey;
    const char* subtitleKey;
    const char* iconId;
};

}  // namespace

// Builds the page from top to bottom at fixed offsets: heading, score card, badge grid, recent
// visits. The two counts are read once, so the score, the progress text, the bar and the badges
// that depend on the count agree with each other.
void PexorDemoUiBootstrap::BuildAchievementsScreen() {
    RectTransform* screen = _achievementsScreen.Get();
    if (!screen) return;
    RectTransform* content =
        PexorWidgetBuilders::PrepareScrollScreen(screen, Theme::Background, ContentHeight);

    const int visited = GetTotalVisitedUniquePoints();
    const int total = GetTotalUniquePoints();
    // Without any points the bar is empty and the division is skipped. Otherwise 3 of 12 gives
    // 0.25, and the clamp keeps the bar within its track should the visited count exceed the
    // total.
    const float progress =
        total < 1 ? 0.0f : std::clamp(static_cast<float>(visited) / static_cast<float>(total), 0.0f, 1.0f);

    _ui.Label(content, "Title", Margin, 42, ContentWidth, 54, PexorWidgetBuilders::T("ach.title"), 39,
              FontStyle::Bold, Theme::Ink, TextAnchor::UpperLeft);
    _ui.Label(content, "Subtitle", Margin, 104, ContentWidth, 28, PexorWidgetBuilders::T("ach.subtitle"), 18,
              FontStyle::Normal, Theme::Muted, TextAnchor::UpperLeft);

    RectTransform* score = PexorWidgetBuilders::Card(content, "Score", Margin, 139, ContentWidth, 154,
                                                     Theme::Primary, Theme::Primary, 16);
    _ui.Label(score, "Label", 18, 16, 314, 24, PexorWidgetBuilders::T("ach.score"), 14, FontStyle::Bold,
              Theme::White, TextAnchor::UpperLeft);
    _ui.FitLabel(score, "Value", 18, 42, 314, 72, Engine::Invariant::ToString(visited * PointsPerVisit), 54,
                 36, FontStyle::Bold, Theme::White, TextAnchor::MiddleLeft);
    _ui.FitLabel(score, "Next", 18, 114, 314, 22, PexorWidgetBuilders::Tf("ach.progress", {visited, total}),
                 14, 11, FontStyle::Normal, Theme::White, TextAnchor::UpperLeft);
    PexorWidgetBuilders::Progress(score, "ScoreProgress", 18, 140, 314, 6, progress, Theme::White,
                                  WhiteAt(0.28f));

    _ui.Label(content, "BadgesTitle", Margin, 314, ContentWidth, 22, PexorWidgetBuilders::T("ach.badges"), 15,
              FontStyle::Bold, Theme::Faint, TextAnchor::UpperLeft);
    // Columns are 123 apart and rows 130 apart, which leaves gaps of 19 and 18 around cards of 104
    // by 112. The second row ends at 583, above the next heading at 604.
    const BadgeSpec badges[] = {
        {20, 341, "badge.first.title", "badge.first.subtitle", "badge-star"},
        {143, 341, "badge.kremlin.title", "badge.kremlin.subtitle", "badge-tower"},
        {266, 341, "badge.ar.title", "badge.ar.subtitle", "badge-ar"},
        {20, 471, "badge.history.title", "badge.history.subtitle", "badge-book"},
        {143, 471, "badge.walk.title", "badge.walk.subtitle", "badge-clock"},
    };
    // Must keep the order and length of the badges array: the loop below runs over the badges and
    // reads this array with the same index, so a missing entry would be read past the end. The
    // third badge needs at least five visited points.
    const bool unlocked[] = {
        visited > 0,
        IsRouteComplete(DefaultUiRouteId),
        visited > 4,
        AreAllRoutesComplete(),
        IsRouteComplete("kazan-60-kremlin-baumana-tatar"),
    };
    for (std::size_t i = 0; i < std::size(badges); ++i) {
        const BadgeSpec& b = badges[i];
        Badge(content, b.x, b.y, PexorWidgetBuilders::T(b.titleKey), PexorWidgetBuilders::T(b.subtitleKey),
              b.iconId, unlocked[i]);
    }

    _ui.Label(content, "RecentTitle", Margin, 604, ContentWidth, 22, PexorWidgetBuilders::T("ach.recent"), 15,
              FontStyle::Bold, Theme::Faint, TextAnchor::UpperLeft);
    BuildRecentRows(content, RecentRowsY);
}

// Draws one badge card, gold when unlocked and faded when locked; title and subtitle stay readable
// in both states through different colours. The object name contains the translated title, so it
// changes with the language and is no stable key for a lookup.
void PexorDemoUiBootstrap::Badge(RectTransform* parent, float x, float y, std::string_view title,
                                 std::string_view subtitle, std::string_view iconId, bool unlocked) {
    RectTransform* card = PexorWidgetBuilders::Card(parent, "Badge_" + std::string(title), x, y, 104, 112,
                                                    unlocked ? Theme::GoldSoft : WhiteAt(0.55f),
                                                    unlocked ? Theme::Gold : Theme::Border, 14);
    if (unlocked) {
        PexorWidgetBuilders::IconCircle(card, "Icon", 33, 12, 38, 38, iconId, Theme::White, Theme::Gold,
                                        Theme::Gold, 19);
    } else {
        PexorWidgetBuilders::IconCircle(card, "Icon", 33, 12, 38, 38, iconId, Theme::Border,
                                        Theme::SurfaceWarm, Theme::Border, 19);
    }
    _ui.FitLabel(card, "Title", 6, 56, 92, 40, title, 14, 10, FontStyle::Bold,
                 unlocked ? Theme::Ink : Theme::Faint, TextAnchor::MiddleCenter);
    _ui.FitLabel(card, "Subtitle", 6, 96, 92, 14, subtitle, 11, 9, FontStyle::Normal,
                 unlocked ? Theme::Faint : Theme::Border, TextAnchor::MiddleCenter);
}

// Fills the list from the sorted visits, or puts a single placeholder row in the first position so
// that the section is not left blank.
void PexorDemoUiBootstrap::BuildRecentRows(RectTransform* parent, float y) {
    const std::vector<RecentVisit> visits = GetRecentVisits();
    if (visits.empty()) {
        RecentRow(parent, y, PexorWidgetBuilders::T("recent.emptyTitle"),
                  PexorWidgetBuilders::T("recent.emptySubtitle"));
        return;
    }
    // The smaller of the two counts bounds the loop: two visits give two rows, five visits give
    // the newest three.
    for (std::size_t i = 0; i < std::min(RecentRowCount, visits.size()); ++i) {
        RecentRow(
            parent, y + RecentRowPitch * static_cast<float>(i), visits[i].pointName,
            PexorWidgetBuilders::Tf("recent.points", {FormatRecentDate(visits[i].visitedAtUnixSeconds)}));
    }
}

// Draws one row for a visit or for the placeholder; both get the same check icon. Long texts
// shrink down to the given smallest size, 12 for the title and 10 for the subtitle.
void PexorDemoUiBootstrap::RecentRow(RectTransform* parent, float y, std::string_view title,
                                     std::string_view subtitle) {
    RectTransform* card = PexorWidgetBuilders::Card(parent, "Recent_" + std::string(title), Margin, y,
                                                    ContentWidth, 68, Theme::Surface, Theme::Border, 12);
    PexorWidgetBuilders::IconCircle(card, "Check", 12, 18, 32, 32, "check", Theme::Primary,
                                    Theme::PrimarySoft, Theme::PrimarySoft, 8);
    _ui.FitLabel(card, "Title", 58, 10, 260, 24, title, 16, 12, FontStyle::Bold, Theme::Ink,
                 TextAnchor::UpperLeft);
    _ui.FitLabel(card, "Subtitle", 58, 36, 260, 26, subtitle, 13, 10, FontStyle::Normal, Theme::Faint,
                 TextAnchor::UpperLeft);
}

// One entry per point id over the public routes, with the latest of its
// visit times, newest first (equal times keep the order they were met in).
std::vector<PexorDemoUiBootstrap::RecentVisit> PexorDemoUiBootstrap::GetRecentVisits() const {
    std::vector<RecentVisit> visits;
    for (const Data::RouteRef& route : _routes) {
        if (!route) continue;
        // Loaded once per route and kept for all of its points, since the visited lookups below
        // take a pointer to it.
        const Navigation::VisitedPointState state = NavigationVisitedStateStore::Load(route->id);
        for (const Data::RoutePointDefinition& point : route->points) {
            if (!NavigationTargetSelector::IsVisited(&state, point.id)) continue;
            const std::int64_t at = NavigationVisitedStateStore::GetVisitedAtUnixSeconds(&state, point.id);
            // Routes can share a point, and the id decides whether it is the same one. If it was
            // visited at 100 on one route and at 250 on another, a single entry remains with 250
            // and the name from the route met first.
            auto known = std::find_if(visits.begin(), visits.end(),
                                      [&](const RecentVisit& v) { return v.pointId == point.id; });
            if (known != visits.end()) {
                known->visitedAtUnixSeconds = std::max(known->visitedAtUnixSeconds, at);
            } else {
                visits.push_back({point.id, point.name, at});
            }
        }
    }
    // The strict comparison is required: with "or equal" two visits at the same time would each
    // sort before the other, which the sort does not allow.
    std::stable_sort(visits.begin(), visits.end(), [](const RecentVisit& a, const RecentVisit& b) {
        return a.visitedAtUnixSeconds > b.visitedAtUnixSeconds;
    });
    return visits;
}

// Turns a visit time into "today", "yesterday" or a day and month; a time of zero or less counts
// as unknown and gets the general text.
std::string PexorDemoUiBootstrap::FormatRecentDate(std::int64_t unixSeconds) {
    if (unixSeconds <= 0) return PexorWidgetBuilders::T("date.recent");
    const Engine::CalendarDate date = Engine::DeviceTimeZone::LocalDate(unixSeconds);
    const Engine::CalendarDate today = Engine::DeviceTimeZone::Today();
    // Calendar days are compared, not spans of 24 hours: a visit at 23:50 already reads as
    // yesterday at 00:10.
    if (date.dayNumber == today.dayNumber) return PexorWidgetBuilders::T("date.today");
    if (date.dayNumber == today.dayNumber - 1) return PexorWidgetBuilders::T("date.yesterday");
    // The fifth of March becomes "05.03". The year is left out, and a date later than today also
    // ends up here.
    return Engine::Invariant::Format("{0:00}.{1:00}", {date.day, date.month});
}

}  // namespace Pexor::Features::UI
