#pragma once

#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace Pexor::Features::Routes {

// The one selected route id of the process, in memory only. Main thread only.
class RouteSelectionState {
public:
    static constexpr const char* DefaultRouteId = "kazan-20-kremlin";

    // The stored id, or DefaultRouteId while none (or a blank one) is stored.
    static std::string SelectedRouteId();

    // Stores a non-blank id that differs from the stored one and then raises
    // SelectedRouteChanged with it; anything else changes nothing.
    static void SetSelectedRoute(std::string_view routeId);

    // Stores a non-blank id only while none is stored, without raising the event.
    static void EnsureSelectedRoute(std::string_view routeId);

    // Raised with the new id after each change of the selection.
    static Engine::Event<const std::string&>& SelectedRouteChanged();

    // Back to the state at process start (nothing stored); for tests.
    static void ResetForTests();
};

}  // namespace Pexor::Features::Routes
