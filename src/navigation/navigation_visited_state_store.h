#pragma once

#include <cstdint>
#include <string_view>

#include "src/catalog/visited_point_state.h"

namespace Pexor::Features::Navigation {

// The visited points of every route, one stored preference per route holding
// the JSON of its VisitedPointState. The store is the only copy of the
// progress: callers load it afresh and write through MarkVisited or Save,
// which flush the preferences at once.
//
// Every state that passes through the store is normalised: at most one entry
// per point id (the latest in the list wins, at its place), none with a blank
// id, every time above 0 (a missing time becomes now), each id of
// visitedPointIds with an entry, and visitedPointIds exactly the entries' ids
// in order. A null state pointer stands for "no state".
class NavigationVisitedStateStore {
public:
    static constexpr const char* Prefix = "pexor.nav.visited.";

    // The route's stored state, normalised (not written back); an empty state
    // for a blank id, nothing stored, a blank value or one that does not
    // parse. The routeId is always the given id.
    static VisitedPointState Load(std::string_view routeId);

    // Normalises the state and writes it under its routeId; nothing for no
    // state or a blank routeId.
    static void Save(VisitedPointState* state);

    // Appends a visit of the point stamped now and saves; false, writing
    // nothing, for no state, a blank id or a point already visited.
    static bool MarkVisited(VisitedPointState* state, std::string_view pointId);

    // The visit time of the first entry for the point; 0 when there is none.
    static std::int64_t GetVisitedAtUnixSeconds(const VisitedPointState* state, std::string_view pointId);

    // Deletes the route's stored state; nothing for a blank id.
    static void Clear(std::string_view routeId);

    NavigationVisitedStateStore() = delete;

private:
    static void Normalize(VisitedPointState& state);
};

}  // namespace Pexor::Features::Navigation
