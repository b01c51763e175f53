#pragma once

#include <functional>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "src/catalog/i_navigation_route_provider.h"
#include "src/navigation/i_navigation_guidance_renderer.h"
#include "src/navigation/i_route_tile_preloader.h"

namespace Pexor::Features::Navigation {

// How the session controller comes by the components that plug into it: the
// route provider, the AR guidance renderer and the route tile preloader.
// They live in modules built on top of this one, so the controller cannot
// name their types; each module registers here how to get its component on a
// scene object, adding one when there is none. The controller asks at its
// creation, on its own object. A kind that nobody registered stays missing,
// which the controller tolerates.
//
// Register from start-up code (the app, a test), not from static initialisers:
// a static library's unused object files never run theirs.
//
//   NavigationSessionPlugins::RegisterRouteProvider<GoogleRoutesDirectProvider>();
//
// Registrations are process-wide and survive Runtime::Reset. Main thread only.
class NavigationSessionPlugins {
public:
    // Gets or adds the component on the object; null when it cannot.
    using GetOrAddFunction = std::function<Engine::Component*(Engine::GameObject& owner)>;

    template <typename T>
    static void RegisterRouteProvider() {
        static_assert(
            std::is_base_of_v<Engine::Component, T> && std::is_base_of_v<INavigationRouteProvider, T>,
            "a route provider is a component implementing INavigationRouteProvider");
        SetRouteProvider(GetOrAdd<T>);
    }
    template <typename T>
    static void RegisterGuidanceRenderer() {
        static_assert(
            std::is_base_of_v<Engine::Component, T> && std::is_base_of_v<INavigationGuidanceRenderer, T>,
            "a guidance renderer is a component implementing INavigationGuidanceRenderer");
        SetGuidanceRenderer(GetOrAdd<T>);
    }
    template <typename T>
    static void RegisterRouteTilePreloader() {
        static_assert(std::is_base_of_v<Engine::Component, T> && std::is_base_of_v<IRouteTilePreloader, T>,
                      "a route tile preloader is a component implementing IRouteTilePreloader");
        SetRouteTilePreloader(GetOrAdd<T>);
    }

    // The untyped forms; an empty function removes the registration.
    static void SetRouteProvider(GetOrAddFunction getOrAdd);
    static void SetGuidanceRenderer(GetOrAddFunction getOrAdd);
    static void SetRouteTilePreloader(GetOrAddFunction getOrAdd);

    // The registered component on the owner, got or added; null when nothing
    // is registered for the kind.
    static Engine::Component* GetOrAddRouteProvider(Engine::GameObject& owner);
    static Engine::Component* GetOrAddGuidanceRenderer(Engine::GameObject& owner);
    static Engine::Component* GetOrAddRouteTilePreloader(Engine::GameObject& owner);

    // Forgets every registration.
    static void Clear();

    NavigationSessionPlugins() = delete;

private:
    template <typename T>
    static Engine::Component* GetOrAdd(Engine::GameObject& owner) {
        return owner.GetOrAddComponent<T>();
    }
};

}  // namespace Pexor::Features::Navigation
