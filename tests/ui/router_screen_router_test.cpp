/*
 * Drives a ScreenRouter through Configure, Show and the per-screen shortcuts, and checks which
 * roots are active, which id the router reports and which ids ScreenChanged announces. The fixture
 * subscribes before a test can call Configure, so the initial show lands in heard as well; tests
 * that care about later events alone clear the list first. Screen() records each object it makes,
 * and ActiveFlags() reads them back in creation order, which may differ from the order of the
 * bindings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "src/ui/screen_router.h"

namespace Pexor::Features::UI {
namespace {

using Engine::GameObject;

// Screens are plain objects; the router only switches them on and off.
class ScreenRouterTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = GameObject::Create("Router");
        router = host->AddComponent<ScreenRouter>();
        router->ScreenChanged.Subscribe([this](const std::string& id) { heard.push_back(id); });
    }

    // New objects start out active, and the tests lean on that: a root the router never touched
    // still reads as "1".
    GameObject* Screen(const std::string& name) {
        GameObject* o = GameObject::Create(name);
        made.push_back(o);
        return o;
    }
    // Which of the made screens are active, as "1" and "0" in creation order.
    std::string ActiveFlags() const {
        std::string flags;
        // Dereferences every entry, so a test that destroys a screen has to take it out of the
        // list as well.
        for (GameObject* o : made) flags += o->activeSelf() ? '1' : '0';
        return flags;
    }

    GameObject* host = nullptr;
    ScreenRouter* router = nullptr;
    std::vector<GameObject*> made;
    std::vector<std::string> heard;
};

TEST_F(ScreenRouterTest, ConfigureShowsTheInitialScreenAloneAndTellsOnce) {
    GameObject* home = Screen("Home");
    GameObject* routes = Screen("Routes");
    GameObject* settings = Screen("Settings");
    router->Configure({{"Home", home}, {"Routes", routes}, {"Settings", settings}}, "Routes");

    EXPECT_EQ(ActiveFlags(), "010");
    EXPECT_EQ(router->ActiveScreenId(), "Routes");
    EXPECT_EQ(router->defaultScreenId, "Routes");
    EXPECT_EQ(heard, (std::vector<std::string>{"Routes"}));

    router->Show("Settings");
    EXPECT_EQ(ActiveFlags(), "001");
    EXPECT_EQ(router->ActiveScreenId(), "Settings");
}

TEST_F(ScreenRouterTest, ConfigureWithoutBindingsShowsNothing) {
    router->Configure({{"Home", Screen("Home")}}, "Home");
    // The first Configure has announced "Home"; with that dropped, the empty check below speaks
    // for the second call alone.
    heard.clear();

    router->Configure({}, "Home");
    EXPECT_EQ(router->ActiveScreenId(), "Home");
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(router->screens.empty());
    // The old root is no longer indexed and keeps its state.
    EXPECT_EQ(ActiveFlags(), "1");
    // An id that worked a moment ago now finds no binding, so nothing is announced.
    router->Show("Home");
    EXPECT_TRUE(heard.empty());
}

TEST_F(ScreenRouterTest, BlankInitialIdMeansHome) {
    // Home is made and bound second, so "01" proves that the choice goes by id and not by the
    // first binding. Braced lists evaluate left to right, which fixes the creation order.
    router->Configure({{"Routes", Screen("Routes")}, {"Home", Screen("Home")}}, "  ");
    EXPECT_EQ(router->defaultScreenId, "Home");
    EXPECT_EQ(ActiveFlags(), "01");
    EXPECT_EQ(router->ActiveScreenId(), "Home");
}

TEST_F(ScreenRouterTest, BlankInitialIdWithoutAHomeScreenHidesEverything) {
    // The blank id falls back on Home, which is not bound here. Both roots are switched off all
    // the same, so hiding does not depend on finding a screen to show.
    router->Configure({{"Routes", Screen("Routes")}, {"Settings", Screen("Settings")}}, "");
    EXPECT_EQ(ActiveFlags(), "00");
    EXPECT_EQ(router->ActiveScreenId(), "");
    EXPECT_TRUE(heard.empty());
}

TEST_F(ScreenRouterTest, ALaterBindingOfAnIdReplacesTheEarlierRootForGood) {
    GameObject* first = Screen("First");
    GameObject* second = Screen("Second");
    router->Configure({{"Home", first}, {"Home", second}}, "Home");
    EXPECT_EQ(ActiveFlags(), "01");
    // A second show would bring the first root back if it were still indexed under the same id.
    router->Show("Home");
    EXPECT_FALSE(first->activeSelf());
}

TEST_F(ScreenRouterTest, UnusableBindingsAreSkippedAndTheirRootsLeftAlone) {
    GameObject* blankId = Screen("Blank");
    // Held by Ref and not by raw pointer, because the handle is used again in a binding after its
    // object is destroyed.
    Engine::Ref<GameObject> doomed = Screen("Doomed");
    GameObject* home = Screen("Home");
    Engine::Object::DestroyImmediate(doomed.Get());  // a destroyed root counts as missing
    // Index 1 is the destroyed screen, the second one made.
    made.erase(made.begin() + 1);

    // One call mixes a blank id, a destroyed root and a null root. The good binding comes last, so
    // skipping must not end the pass.
    router->Configure({{" ", blankId}, {"Gone", doomed}, {"Empty", nullptr}, {"Home", home}}, "Home");
    EXPECT_TRUE(blankId->activeSelf());  // not indexed, so not hidden either
    EXPECT_TRUE(home->activeSelf());
    heard.clear();
    router->Show("Gone");
    router->Show(" ");
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(router->ActiveScreenId(), "Home");
}

TEST_F(ScreenRouterTest, ShowingTheShownScreenTellsAgainAndAnUnknownIdChangesNothing) {
    router->Configure({{"Home", Screen("Home")}, {"Routes", Screen("Routes")}}, "Home");
    router->Show("Home");
    // The first entry comes from Configure, the second from showing a screen that was already
    // active.
    EXPECT_EQ(heard, (std::vector<std::string>{"Home", "Home"}));

    router->Show("Nowhere");
    router->Show("home");  // ids are case-sensitive
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(ActiveFlags(), "10");
    EXPECT_EQ(router->ActiveScreenId(), "Home");
}

TEST_F(ScreenRouterTest, AHandlerSubscribedAfterConfigureDoesNotHearTheInitialShow) {
    router->Configure({{"Home", Screen("Home")}}, "Home");
    std::vector<std::string> late;
    router->ScreenChanged.Subscribe([&](const std::string& id) { late.push_back(id); });
    EXPECT_TRUE(late.empty());
    router->Show("Home");
    EXPECT_EQ(late, (std::vector<std::string>{"Home"}));
}

TEST_F(ScreenRouterTest, ARouterTheSceneConfiguredShowsItsDefaultScreenAtCreation) {
    GameObject* scene = GameObject::Create("Scene");
    // Switched off before the component is added, so that the bindings and the default id can be
    // filled in first. The initial show then happens inside SetActive(true), when both are in
    // place.
    scene->SetActive(false);
    auto* preset = scene->AddComponent<ScreenRouter>();
    GameObject* home = Screen("Home");
    GameObject* map = Screen("NavigationMap");
    preset->screens = {{"Home", home}, {"NavigationMap", map}};
    preset->defaultScreenId = "NavigationMap";
    scene->SetActive(true);
    EXPECT_EQ(preset->ActiveScreenId(), "NavigationMap");
    EXPECT_EQ(ActiveFlags(), "01");

    // Added at run time with nothing set, a router shows nothing.
    auto* bare = GameObject::Create("Bare")->AddComponent<ScreenRouter>();
    EXPECT_EQ(bare->ActiveScreenId(), "");
}

TEST_F(ScreenRouterTest, EachShortcutShowsItsScreen) {
    const std::vector<std::string> ids{"Home",          "Routes",       "RouteDetails", "ArSession",
                                       "NavigationMap", "PointReached", "Achievements", "Settings"};
    std::vector<ScreenBinding> bindings;
    for (const std::string& id : ids) bindings.push_back({id, Screen(id)});
    router->Configure(bindings, "Home");
    heard.clear();

    router->ShowRoutes();
    router->ShowRouteDetails();
    router->ShowArSession();
    router->ShowNavigationMap();
    router->ShowPointReached();
    router->ShowAchievements();
    router->ShowSettings();
    // Home goes last: Configure left it active, so only after the other shortcuts does this call
    // have a real switch to make.
    router->ShowHome();
    EXPECT_EQ(heard, (std::vector<std::string>{"Routes", "RouteDetails", "ArSession", "NavigationMap", "PointReached",
                                               "Achievements", "Settings", "Home"}));
}

TEST_F(ScreenRouterTest, AHandlerMayShowAnotherScreenFromInsideTheEvent) {
    router->Configure({{"Home", Screen("Home")}, {"Routes", Screen("Routes")}}, "Home");
    // The nested Show raises the event again with "Routes", which fails the test on the id, so the
    // recursion ends after one step.
    router->ScreenChanged.Subscribe([this](const std::string& id) {
        if (id == "Home") router->Show("Routes");
    });
    heard.clear();
    router->Show("Home");
    EXPECT_EQ(heard, (std::vector<std::string>{"Home", "Routes"}));
    // The inner call has the last word: the outer Show must not write its own id or flags once the
    // event has been raised.
    EXPECT_EQ(router->ActiveScreenId(), "Routes");
    EXPECT_EQ(ActiveFlags(), "01");
}

}  // namespace
}  // namespace Pexor::Features::UI
