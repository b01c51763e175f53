// The visited points of a route as stored in the preferences. Whatever is
// stored, the state loads normalised (one entry per point id, none blank,
// every time set, the id list matching the entries); saving it and loading
// again gives the same state and the same stored text; marking a point adds
// it exactly when it was not there.
//
// Input: the stored text, then optionally a NUL byte and a point id to mark.

#include <string>
#include <unordered_set>

#include "engine/io/json_utility.h"
#include "engine/io/preferences.h"
#include "fuzz/support/fuzz_support.h"
#include "src/navigation/blank_text.h"
#include "src/navigation/navigation_visited_state_store.h"

namespace {
using Pexor::Features::Navigation::IsBlankText;
using Pexor::Features::Navigation::NavigationVisitedStateStore;
using Pexor::Features::Navigation::VisitedPointState;

constexpr const char* RouteId = "kazan-20-kremlin";

void CheckNormalised(const VisitedPointState& state) {
    FUZZ_CHECK(state.routeId == RouteId, "the state names another route");
    FUZZ_CHECK(state.visitedPointIds.size() == state.visitedPoints.size(), "ids and entries differ in number");
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < state.visitedPoints.size(); ++i) {
        const auto& entry = state.visitedPoints[i];
        FUZZ_CHECK(state.visitedPointIds[i] == entry.pointId, "the id list does not follow the entries");
        FUZZ_CHECK(!IsBlankText(entry.pointId), "an entry has a blank id");
        FUZZ_CHECK(seen.insert(entry.pointId).second, "a point has two entries");
        FUZZ_CHECK(entry.visitedAtUnixSeconds > 0, "a visit has no time");
    }
}

bool Same(const VisitedPointState& a, const VisitedPointState& b) {
    return Engine::JsonUtility::ToJson(a) == Engine::JsonUtility::ToJson(b);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Pexor::Fuzz::SetUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [stored, markedId] = Pexor::Fuzz::SplitAtNul(Pexor::Fuzz::AsText(data, size));
    const std::string key = std::string(NavigationVisitedStateStore::Prefix) + RouteId;

    Engine::Preferences::DeleteAll();
    Engine::Preferences::SetString(key, stored);
    VisitedPointState loaded = NavigationVisitedStateStore::Load(RouteId);
    CheckNormalised(loaded);

    VisitedPointState saved = loaded;
    NavigationVisitedStateStore::Save(&saved);
    FUZZ_CHECK(Same(saved, loaded), "saving changed a normalised state");
    const std::string written = Engine::Preferences::GetString(key);
    const VisitedPointState reloaded = NavigationVisitedStateStore::Load(RouteId);
    FUZZ_CHECK(Same(reloaded, loaded), "a saved state loads back changed");
    FUZZ_CHECK(Engine::JsonUtility::ToJson(reloaded) == written, "a saved state's text is not its JSON");

    if (!markedId) return 0;
    // Point ids come from the catalogue, which is JSON and so UTF-8.
    const std::string pointId = Pexor::Fuzz::Utf8(std::string(*markedId));
    const bool wasVisited = NavigationVisitedStateStore::GetVisitedAtUnixSeconds(&loaded, pointId) != 0;
    VisitedPointState marked = reloaded;
    const bool added = NavigationVisitedStateStore::MarkVisited(&marked, pointId);
    FUZZ_CHECK(added == (!IsBlankText(pointId) && !wasVisited), "marking a point did other than add it when new");
    const VisitedPointState after = NavigationVisitedStateStore::Load(RouteId);
    CheckNormalised(after);
    FUZZ_CHECK(Same(after, added ? marked : loaded), "the store does not hold the state as marked");
    if (added) FUZZ_CHECK(after.visitedPointIds.back() == pointId, "a marked point is not the last visited");
    return 0;
}
