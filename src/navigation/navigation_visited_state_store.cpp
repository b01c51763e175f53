/*
 * Keeps the visited points of a route as JSON in the preferences, under a key made of a prefix and
 * the route id. Loading, saving and marking share one normalising step, which rebuilds the entry
 * list and then derives the id list from it, so the two agree afterwards. Marking appends to both
 * lists and saves, which normalises once more and flushes. Reading a visit time and clearing leave
 * the lists alone.
 */
#include "src/navigation/navigation_visited_state_store.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/core/time.h"
#include "engine/io/json_utility.h"
#include "engine/io/preferences.h"
#include "src/navigation/blank_text.h"
#include "src/navigation/navigation_target_selector.h"

namespace Pexor::Features::Navigation {

namespace {

std::string KeyOf(std::string_view routeId) {
    return std::string(NavigationVisitedStateStore::Prefix) + std::string(routeId);
}

}  // namespace

VisitedPointState NavigationVisitedStateStore::Load(std::string_view routeId) {
    VisitedPointState state;
    if (IsBlankText(routeId)) return state;

    const std::string key = KeyOf(routeId);
    if (Engine::Preferences::HasKey(key)) {
        const std::string stored = Engine::Preferences::GetString(key);
        if (!IsBlankText(stored)) {
            // Only this store writes these keys, so a value that does not parse
            // was damaged from outside; it reads as no progress.
            auto parsed = Engine::JsonUtility::FromJson<VisitedPointState>(stored);
            if (parsed.ok()) state = std::move(*parsed.value);
        }
    }
    // Set after parsing, so that a different id inside the stored JSON cannot send a later Save to
    // another route's key.
    state.routeId = std::string(routeId);
    // Times filled in here live only in memory: until the state is saved, each load stamps a
    // missing time anew.
    Normalize(state);
    return state;
}

void NavigationVisitedStateStore::Save(VisitedPointState* state) {
    if (!state || IsBlankText(state->routeId)) return;
    Normalize(*state);
    Engine::Preferences::SetString(KeyOf(state->routeId), Engine::JsonUtility::ToJson(*state));
    Engine::Preferences::Save();
}

bool NavigationVisitedStateStore::MarkVisited(VisitedPointState* state, std::string_view pointId) {
    if (!state || IsBlankText(pointId)) return false;
    // This happens even when the call then returns false, so the caller's state may change without
    // being written.
    Normalize(*state);
    if (NavigationTargetSelector::IsVisited(state, pointId)) return false;
    state->visitedPointIds.emplace_back(pointId);
    state->visitedPoints.push_back(
        VisitedPointEntry{std::string(pointId), Engine::Time::UtcNowUnixSeconds()});
    // The visit reaches the preferences only if the state carries its routeId, which Load fills
    // in.
    Save(state);
    return true;
}

std::int64_t NavigationVisitedStateStore::GetVisitedAtUnixSeconds(const VisitedPointState* state,
                                                                  std::string_view pointId) {
    if (!state || IsBlankText(pointId)) return 0;
    for (const auto& entry : state->visitedPoints) {
        if (entry.pointId == pointId) return entry.visitedAtUnixSeconds;
    }
    return 0;
}

void NavigationVisitedStateStore::Clear(std::string_view routeId) {
    if (IsBlankText(routeId)) return;
    Engine::Preferences::DeleteKey(KeyOf(routeId));
    Engine::Preferences::Save();
}

// With now = 100, entries A at 10, B at 0, A at 20 and ids A, C, B become entries B at 100, A at
// 20, C at 100, and the ids become B, A, C.
void NavigationVisitedStateStore::Normalize(VisitedPointState& state) {
    const std::int64_t now = Engine::Time::UtcNowUnixSeconds();
    std::unordered_set<std::string> met;

    // From the last entry back: the latest entry of a point stays, at its place.
    auto& entries = state.visitedPoints;
    std::vector<bool> keep(entries.size(), false);
    // The test reads i before the decrement, so the body runs from size - 1 down to 0 and an empty
    // list is skipped. A test for i >= 0 would never fail on an unsigned index.
    for (std::size_t i = entries.size(); i-- > 0;) {
        auto& entry = entries[i];
        if (IsBlankText(entry.pointId) || !met.insert(entry.pointId).second) continue;
        keep[i] = true;
        if (entry.visitedAtUnixSeconds <= 0) entry.visitedAtUnixSeconds = now;
    }
    std::vector<VisitedPointEntry> kept;
    kept.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (keep[i]) kept.push_back(std::move(entries[i]));
    }

    // Ids without an entry get one stamped now, appended from the last id back.
    const auto& ids = state.visitedPointIds;
    // The set still holds the ids of the kept entries, so only ids without one get through. Two
    // such ids, C then D, are appended as D, C.
    for (std::size_t i = ids.size(); i-- > 0;) {
        const auto& id = ids[i];
        if (IsBlankText(id) || !met.insert(id).second) continue;
        kept.push_back(VisitedPointEntry{id, now});
    }

    entries = std::move(kept);
    // The old ids can go only now, because the loop above reads them through a reference.
    state.visitedPointIds.clear();
    state.visitedPointIds.reserve(entries.size());
    for (const auto& entry : entries) state.visitedPointIds.push_back(entry.pointId);
}

}  // namespace Pexor::Features::Navigation
