#include "src/catalog/route_selection_state.h"

#include <cstddef>

namespace Pexor::Features::Routes {
namespace {

std::string& StoredRouteId() {
    static std::string stored;  // "" at process start
    return stored;
}

bool IsWhiteSpace(char32_t c) {
    switch (c) {
        case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        case 0x85: case 0xA0: case 0x1680:
        case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Blank: empty or white space only (Unicode white space, UTF-8 encoded). A
// byte sequence that is not valid UTF-8 is not white space.
bool IsBlank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3
                                                                     : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        if (!IsWhiteSpace(c)) return false;
        i += length;
    }
    return true;
}

}  // namespace

std::string RouteSelectionState::SelectedRouteId() {
    const auto& stored = StoredRouteId();
    return IsBlank(stored) ? std::string(DefaultRouteId) : stored;
}

void RouteSelectionState::SetSelectedRoute(std::string_view routeId) {
    if (IsBlank(routeId)) return;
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
    if (!stored.empty() || IsBlank(routeId)) return;
    stored.assign(routeId);
}

Engine::Event<const std::string&>& RouteSelectionState::SelectedRouteChanged() {
    static Engine::Event<const std::string&> event;
    return event;
}

void RouteSelectionState::ResetForTests() { StoredRouteId().clear(); }

}  // namespace Pexor::Features::Routes
