#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "src/ui/screen_binding.h"

namespace Pexor::Features::UI {

// Switches between screens: knows a set of screen roots by id, keeps exactly
// one of them active, remembers which, and tells listeners after each switch.
// No history and no back navigation; the app shell decides every switch.
//
// Indexing skips bindings with a blank id or a missing root and hides every
// root it takes; a later binding with the same id replaces the earlier one,
// whose root then stays hidden for good.
class ScreenRouter : public Engine::Component {
public:
    // Settings; both are replaced by Configure.
    std::string defaultScreenId = "Home";
    std::vector<ScreenBinding> screens;

    // Raised by every successful Show, also of the screen already shown.
    Engine::Event<const std::string&> ScreenChanged;

    // The id last shown through Show; "" until the first one.
    const std::string& ActiveScreenId() const { return _activeScreenId; }

    // Takes the bindings, rebuilds the index and shows the initial screen
    // ("Home" for a blank id) when the index holds any screen.
    void Configure(std::vector<ScreenBinding> bindings, std::string_view initialScreenId);
    // Shows the screen with this id and hides every other indexed root;
    // an id that is not indexed changes nothing.
    void Show(std::string_view id);

    void ShowHome() { Show("Home"); }
    void ShowRoutes() { Show("Routes"); }
    void ShowRouteDetails() { Show("RouteDetails"); }
    void ShowArSession() { Show("ArSession"); }
    void ShowNavigationMap() { Show("NavigationMap"); }
    void ShowPointReached() { Show("PointReached"); }
    void ShowAchievements() { Show("Achievements"); }
    void ShowSettings() { Show("Settings"); }

protected:
    void Awake() override;

private:
    void BuildIndex();

    // Usable bindings in first-seen order of their ids (ordinal).
    std::vector<std::pair<std::string, Engine::Ref<Engine::GameObject>>> _index;
    std::string _activeScreenId;
};

}  // namespace Pexor::Features::UI
