/*
 * Keeps one get-or-add function for each kind of plug-in in a single table, which the setters
 * overwrite and the getters call with the owner. A registration has to come before the getter is
 * called, as later ones do not reach back to earlier callers.
 */
#include "src/navigation/navigation_session_plugins.h"

#include <utility>

namespace Pexor::Features::Navigation {

namespace {

struct Registrations {
    NavigationSessionPlugins::GetOrAddFunction routeProvider;
    NavigationSessionPlugins::GetOrAddFunction guidanceRenderer;
    NavigationSessionPlugins::GetOrAddFunction routeTilePreloader;
};

Registrations& R() {
    // Built on first use, so a registration does not depend on the initialisation order of source
    // files.
    static Registrations registrations;
    return registrations;
}

Engine::Component* Call(const NavigationSessionPlugins::GetOrAddFunction& getOrAdd,
                        Engine::GameObject& owner) {
    // Calling an empty std::function throws, so an unregistered kind is answered with null
    // instead.
    return getOrAdd ? getOrAdd(owner) : nullptr;
}

}  // namespace

void NavigationSessionPlugins::SetRouteProvider(GetOrAddFunction getOrAdd) {
    R().routeProvider = std::move(getOrAdd);
}

void NavigationSessionPlugins::SetGuidanceRenderer(GetOrAddFunction getOrAdd) {
    R().guidanceRenderer = std::move(getOrAdd);
}

void NavigationSessionPlugins::SetRouteTilePreloader(GetOrAddFunction getOrAdd) {
    R().routeTilePreloader = std::move(getOrAdd);
}

Engine::Component* NavigationSessionPlugins::GetOrAddRouteProvider(Engine::GameObject& owner) {
    return Call(R().routeProvider, owner);
}

Engine::Component* NavigationSessionPlugins::GetOrAddGuidanceRenderer(Engine::GameObject& owner) {
    return Call(R().guidanceRenderer, owner);
}

Engine::Component* NavigationSessionPlugins::GetOrAddRouteTilePreloader(Engine::GameObject& owner) {
    return Call(R().routeTilePreloader, owner);
}

// Components already added to objects stay there.
void NavigationSessionPlugins::Clear() { R() = Registrations{}; }

}  // namespace Pexor::Features::Navigation
