#include "src/catalog/route_selection_state.h"

#include "src/catalog/blank_text.h"

namespace Pexor::Features::Routes {
namespace {

std::string& StoredRouteId() {
    static std::string stored;  // "" at process start
    return stored;
}

}  // namespace

std::string RouteSelectionState::SelectedRouteId() {
    const auto& stored = StoredRouteId();
    return Data::IsBlankText(stored) ? std::string(DefaultRouteId) : stored;
}

void RouteSelectionState::SetSelectedRoute(std::string_view routeId) {
    if (Data::IsBlankText(routeId)) return;
    auto& stored = StoredRouteId();
    // Compared with the stored id, not with SelectedRouteId: selecting the
    // default route while nothing is stored is a change.
    if (stored == routeId) return;
    stored.assign(routeId);
    const std::string raised = stored;  // a handler may select again
    SelectedRouteChanged().Raise(raised);
}

void RouteSelectionState::EnsureSelectedRoute(std::string_view routeId) {
    auto& stored = StoredRouteId();
    if (!stored.empty() || Data::IsBlankText(routeId)) return;
    stored.assign(routeId);
}

Engine::Event<const std::string&>& RouteSelectionState::SelectedRouteChanged() {
    static Engine::Event<const std::string&> event;
    return event;
}

void RouteSelectionState::ResetForTests() { StoredRouteId().clear(); }

}  // namespace Pexor::Features::Routes
