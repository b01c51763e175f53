#pragma once
// Shared pieces of the tests of the route list, route details, point
// history, achievements and settings screens: the scrolling content of a
// screen, the looks of texts and graphics, stored visits with chosen times
// and the sweep for raw text keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "src/catalog/route_selection_state.h"
#include "src/navigation/navigation_visited_state_store.h"
#include "src/ui/kit/pexor_line_icon.h"
#include "support/ui/screen_text_checks.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {

// The colour of the one graphic an object carries (image, rounded rectangle, icon).
inline Engine::UI::Color GraphicColor(const Engine::GameObject* o) {
    auto* graphic = o ? o->GetComponent<Engine::UI::Graphic>() : nullptr;
    if (!graphic) {
        ADD_FAILURE() << (o ? o->Path() : std::string("nothing")) << " has no graphic";
        return {};
    }
    return graphic->color;
}

inline Engine::UI::Color GraphicColor(std::string_view path, const Engine::GameObject* from) {
    return GraphicColor(Find(path, from));
}

inline std::string IconIdOf(std::string_view path, const Engine::GameObject* from) {
    Engine::GameObject* o = Find(path, from);
    auto* icon = o ? o->GetComponent<Features::UI::PexorLineIcon>() : nullptr;
    if (!icon) {
        ADD_FAILURE() << path << " has no line icon";
        return {};
    }
    return icon->iconId;
}

class InfoScreensTest : public ShellTest {
protected:
    // A catalogue of four short routes: the three public ones share points
    // (kul_sharif on routes 1 and 2, epiphany_belltower on 2 and 3) and the
    // Kremlin route's second point has a long story with markup.
    static constexpr const char* ScreensCatalog = "Pexor/screens";

    // The scrolling content of a screen built as a scrolling page.
    Engine::GameObject* Content(std::string_view screenId) const {
        return Find("Scroll/Content", ScreenRoot(screenId));
    }
    Engine::UI::ScrollRect* ScrollOf(std::string_view screenId) const {
        Engine::GameObject* scroll = Find("Scroll", ScreenRoot(screenId));
        return scroll ? scroll->GetComponent<Engine::UI::ScrollRect>() : nullptr;
    }
    // Shows a screen and scrolls its page to the bottom, where its last rows are.
    void ShowScrolledToBottom(std::string_view screenId) {
        Probe().ShowScreen(screenId);
        if (Engine::UI::ScrollRect* scroll = ScrollOf(screenId)) scroll->SetVerticalNormalizedPosition(0);
    }
    float ContentHeight(std::string_view screenId) const { return RectOf(Content(screenId)).height; }

    // Stores a route's visits with the given times (Unix seconds, UTC).
    static void StoreVisits(std::string_view routeId,
                            const std::vector<std::pair<std::string, std::int64_t>>& visits) {
        Features::Navigation::VisitedPointState state;
        state.routeId = std::string(routeId);
        for (const auto& [pointId, at] : visits) {
            state.visitedPointIds.push_back(pointId);
            state.visitedPoints.push_back({pointId, at});
        }
        Features::Navigation::NavigationVisitedStateStore::Save(&state);
    }

    static std::string SelectedRouteId() { return Features::Routes::RouteSelectionState::SelectedRouteId(); }
    static void SetTatar() { Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::TatarLocale); }
};

}  // namespace Pexor::Tests::Ui
