// The bottom bar: five tabs, the grouping of screens under them and their
// active look.

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/ui/kit/pexor_line_icon.h"
#include "src/ui/kit/pexor_ui_theme.h"
#include "src/ui/pexor_demo_ui_bootstrap.h"

namespace Pexor::Features::UI {

using Engine::UI::FontStyle;
using Engine::UI::RectTransform;
using Engine::UI::TextAnchor;

namespace {

// BuildBottomNavigation creates the tabs and records them in _bottomNavItems;
// UpdateBottomNavigation later restyles those recorded tabs and creates nothing. To find the
// active tab, the shown screen's id and each tab's id go through GetBottomNavGroup, and equal
// results mean active. Captions are fetched again on each update, so a changed language reaches
// them without a rebuild. The same update shows or hides the bar, using the flag set by the
// point-reached sheet.
constexpr float TabWidth = 78;
constexpr const char* ArCaption = "AR";  // the same in both languages

}  // namespace

void PexorDemoUiBootstrap::BuildBottomNavigation(RectTransform* navRoot) {
    // Emptied first, so that building again doesn't leave entries for earlier tabs in the list.
    _bottomNavItems.clear();
    // Tab objects are named by their start-up captions and keep those names.
    NavItem(navRoot, 0, "Home", [this] { ShowScreen("Home"); });
    NavItem(navRoot, 1, "Routes", [this] { ShowScreen("Routes"); });
    // This tab starts a walk instead of showing a screen. Its id still matters, since it selects
    // the icon, the caption and the group.
    NavItem(navRoot, 2, "ArSession", [this] { BeginArWalk(); });
    NavItem(navRoot, 3, "Achievements", [this] { ShowScreen("Achievements"); });
    NavItem(navRoot, 4, "Settings", [this] { ShowScreen("Settings"); });
}

// Places a tab by its index: five tabs of 78 units fill 390, the last starting at 312. It is
// created in the inactive colours; UpdateBottomNavigation has to run before one stands out.
void PexorDemoUiBootstrap::NavItem(RectTransform* parent, int index, std::string_view screenId,
                                   PexorWidgetBuilders::Action onClick) {
    const std::string label = GetBottomNavLabel(screenId);
    RectTransform* tab =
        PexorWidgetBuilders::Rect(parent, "Nav_" + label, index * TabWidth, 0, TabWidth, BottomNavHeight);
    PexorWidgetBuilders::MakeTapArea(tab, std::move(onClick));

    PexorLineIcon* icon =
        PexorWidgetBuilders::Icon(tab, "Icon", 27, 8, 24, 24, GetBottomNavIconId(screenId), PexorUiTheme::Faint);
    Engine::UI::Text* fallback =
        _ui.Label(tab, "IconFallback", 0, 7, TabWidth, 28, "", 22, FontStyle::Normal, Engine::UI::Color::Clear(),
                  TextAnchor::MiddleCenter);
    fallback->SetEnabled(false);
    Engine::UI::Text* caption = _ui.Label(tab, "Label", 0, 38, TabWidth, 21, label, 13, FontStyle::Normal,
                                          PexorUiTheme::Faint, TextAnchor::MiddleCenter);
    // The id is stored as an owned string because screenId is only a view. Icon and caption are
    // kept for restyling and checked for null before each use.
    _bottomNavItems.push_back({std::string(screenId), icon, caption});
}

void PexorDemoUiBootstrap::UpdateBottomNavigation(std::string_view activeScreenId) {
    if (RectTransform* bar = _bottomNavRoot.Get()) {
        // Both conditions are needed: the flag may stay set while another screen is shown, and the
        // bar must remain visible there.
        const bool hidden = activeScreenId == "PointReached" && _inspectionExpanded;
        bar->gameObject()->SetActive(!hidden);
    }
    const std::string activeGroup = GetBottomNavGroup(activeScreenId);
    for (const BottomNavItem& item : _bottomNavItems) {
        // For "PointHistory" the group is "Routes", and the tab "Routes" maps to itself, so that
        // tab lights up. A screen whose group matches no tab leaves all five inactive.
        const bool active = GetBottomNavGroup(item.screenId) == activeGroup;
        const Engine::UI::Color color = active ? PexorUiTheme::Primary : PexorUiTheme::Faint;
        if (PexorLineIcon* icon = item.icon.Get()) icon->Configure(GetBottomNavIconId(item.screenId), color);
        if (Engine::UI::Text* label = item.label.Get()) {
            label->text = GetBottomNavLabel(item.screenId);
            label->color = color;
            label->fontStyle = active ? FontStyle::Bold : FontStyle::Normal;
        }
    }
}

// The map belongs to the AR tab when it was opened with a return to AR pending, otherwise to the
// routes. The last line matters for the tabs too: their own ids must come back unchanged, or the
// comparison in UpdateBottomNavigation fails.
std::string PexorDemoUiBootstrap::GetBottomNavGroup(std::string_view screenId) const {
    if (screenId == "RouteDetails" || screenId == "PointHistory") return "Routes";
    if (screenId == "NavigationMap") return _returnToArFromMap ? "ArSession" : "Routes";
    if (screenId == "PointReached" || screenId == "ArDisclosure") return "ArSession";
    return std::string(screenId);
}

// "Home" has no line of its own and gets its icon from the fallback, as would an unknown id.
std::string PexorDemoUiBootstrap::GetBottomNavIconId(std::string_view screenId) {
    if (screenId == "Routes") return "route";
    if (screenId == "ArSession") return "ar";
    if (screenId == "Achievements") return "trophy";
    if (screenId == "Settings") return "settings";
    return "home";
}

// An id without a caption is returned as it is, so a tab added without an entry here shows its raw
// id.
std::string PexorDemoUiBootstrap::GetBottomNavLabel(std::string_view screenId) {
    if (screenId == "Home") return PexorWidgetBuilders::T("nav.home");
    if (screenId == "Routes") return PexorWidgetBuilders::T("nav.routes");
    if (screenId == "ArSession") return ArCaption;
    if (screenId == "Achievements") return PexorWidgetBuilders::T("nav.awards");
    if (screenId == "Settings") return PexorWidgetBuilders::T("nav.more");
    return std::string(screenId);
}

}  // namespace Pexor::Features::UI
