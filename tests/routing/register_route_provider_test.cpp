// The session controller finds the route provider on its own object once the provider is registered.

#include "src/routing/register_route_provider.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_session_plugins.h"
#include "src/routing/google_routes_direct_provider.h"

namespace {

using Pexor::Features::Navigation::NavigationSessionController;
using Pexor::Features::Navigation::NavigationSessionPlugins;
using Pexor::Features::Routes::GoogleRoutesDirectProvider;

// Registration has to come before the controller is added, because the controller's provider
// reference is expected to be filled by the time AddComponent returns.
TEST(RouteProviderRegistration, TheSessionGetsOrAddsTheProviderOnItsObject) {
    Pexor::Features::Routes::RegisterRouteProvider();
    Pexor::Features::Routes::RegisterRouteProvider();  // once or twice: the same

    // An object without a provider: adding the controller must create exactly one, even after two
    // registrations.
    auto* fresh = Engine::GameObject::Create("Session");
    auto* controller = fresh->AddComponent<NavigationSessionController>();
    auto* added = fresh->GetComponent<GoogleRoutesDirectProvider>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(controller->routeProvider.Get(), added);
    EXPECT_EQ(fresh->GetComponents<GoogleRoutesDirectProvider>().size(), 1u);

    // The opposite order: the provider is already there, so the controller must take that very
    // instance and add no second one.
    auto* prepared = Engine::GameObject::Create("Prepared");
    auto* own = prepared->AddComponent<GoogleRoutesDirectProvider>();
    own->preferOpenStreetMapRouting = false;
    auto* second = prepared->AddComponent<NavigationSessionController>();
    EXPECT_EQ(second->routeProvider.Get(), own);  // the scene's provider is kept
    EXPECT_EQ(prepared->GetComponents<GoogleRoutesDirectProvider>().size(), 1u);

    // Registered plugins outlive the objects of this test, so they are removed to keep later tests
    // in the same process independent of it.
    NavigationSessionPlugins::Clear();
}

}  // namespace
