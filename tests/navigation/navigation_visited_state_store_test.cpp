/*
 * Tests how NavigationVisitedStateStore loads, repairs, saves and clears the visited points of a
 * route, kept as JSON in the preferences under one key per route. The fixture keeps preferences in
 * memory and fixes the clock, so stamped times and the exact stored text can be compared. Tests
 * write or read the raw text beside the store, which separates what Load returns from what is
 * really stored. A state carries an id list and a list of timed entries, and the store brings the
 * two into line.
 */
#include "src/navigation/navigation_visited_state_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/io/preferences.h"

namespace Pexor::Features::Navigation {
namespace {

using Engine::Preferences;

// Unix seconds. Entries without a usable time are stamped with this value, which is far from the
// small times written in the test data.
constexpr std::int64_t Now = 1780000000;

class NavigationVisitedStateStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences::UseMemory();
        // Set again before each test, because one test moves the clock forward.
        Engine::Time::SetUtcNow(static_cast<double>(Now));
    }

    // The key prefix is spelled out here on purpose of comparison: if the store changed its
    // prefix, progress saved under the old key would no longer be found, and these tests would
    // fail. The default text tells a missing key from an empty value.
    static std::string Stored(const std::string& routeId) {
        return Preferences::GetString(std::string("pexor.nav.visited.") + routeId, "<none>");
    }
    static void Store(const std::string& routeId, const std::string& json) {
        Preferences::SetString(std::string("pexor.nav.visited.") + routeId, json);
    }
    // Keeps the order of the entries, so it can be compared with the order of the id list.
    static std::vector<std::string> EntryIds(const VisitedPointState& state) {
        std::vector<std::string> ids;
        for (const auto& entry : state.visitedPoints) ids.push_back(entry.pointId);
        return ids;
    }
};

TEST_F(NavigationVisitedStateStoreTest, LoadNormalisesDuplicatesMissingTimesAndOrphanIds) {
    // Entries A (100), B (0), A (300) and ids C, A, D.
    Store("walk", R"({"routeId":"walk","visitedPointIds":["C","A","D"],"visitedPoints":[)"
                  R"({"pointId":"A","visitedAtUnixSeconds":100},{"pointId":"B","visitedAtUnixSeconds":0},)"
                  R"({"pointId":"A","visitedAtUnixSeconds":300}]})");
    // The first A is dropped, and the last one stays in its place after B with time 300. C and D
    // have no entry, so they follow the entries in reverse list order, D then C. B, C and D have
    // no usable time and get the current one. The id list is then the same as the entry order.
    const auto state = NavigationVisitedStateStore::Load("walk");

    EXPECT_EQ(EntryIds(state), (std::vector<std::string>{"B", "A", "D", "C"}));
    EXPECT_EQ(state.visitedPointIds, (std::vector<std::string>{"B", "A", "D", "C"}));
    EXPECT_EQ(NavigationVisitedStateStore::GetVisitedAtUnixSeconds(&state, "B"), Now);
    EXPECT_EQ(NavigationVisitedStateStore::GetVisitedAtUnixSeconds(&state, "A"), 300);
    EXPECT_EQ(NavigationVisitedStateStore::GetVisitedAtUnixSeconds(&state, "D"), Now);
    EXPECT_EQ(NavigationVisitedStateStore::GetVisitedAtUnixSeconds(&state, "C"), Now);
    // Zero is the answer for an unknown point as well as for a null state, so a stored time of 0
    // could not be told from no visit; this is why Load replaces it.
    EXPECT_EQ(NavigationVisitedStateStore::GetVisitedAtUnixSeconds(&state, "E"), 0);
    EXPECT_EQ(NavigationVisitedStateStore::GetVisitedAtUnixSeconds(nullptr, "A"), 0);
}

TEST_F(NavigationVisitedStateStoreTest, LoadDropsBlankIdsAndNegativeTimesAndNeverWrites) {
    // Only X survives: the other entries have an empty id, are null or lack an id. Its negative
    // time is replaced, but the visit itself is kept.
    const std::string stored =
        R"({"routeId":"other","visitedPointIds":["  ","X"],"visitedPoints":[)"
        R"({"pointId":"","visitedAtUnixSeconds":5},{"pointId":"X","visitedAtUnixSeconds":-7},null,)"
        R"({"visitedAtUnixSeconds":9}],"extra":true})";
    Store("walk", stored);
    const auto state = NavigationVisitedStateStore::Load("walk");

    EXPECT_EQ(state.routeId, "walk");  // the key decides, not what was stored
    EXPECT_EQ(state.visitedPointIds, (std::vector<std::string>{"X"}));
    ASSERT_EQ(state.visitedPoints.size(), 1u);
    EXPECT_EQ(state.visitedPoints[0].visitedAtUnixSeconds, Now);
    // The repair affects only the returned state. The stored text keeps its wrong route id and its
    // extra field until something is saved.
    EXPECT_EQ(Stored("walk"), stored);
}

TEST_F(NavigationVisitedStateStoreTest, WhatReadsAsNoProgress) {
    const std::vector<std::string> values = {"", "   ", "not json", "[1,2]", R"({"visitedPointIds":"A"})",
                                             "{"};
    for (const auto& value : values) {
        Store("walk", value);
        // Unreadable progress gives an empty state that still carries the requested route id, so
        // it can be marked and saved like a new one.
        const auto state = NavigationVisitedStateStore::Load("walk");
        EXPECT_EQ(state.routeId, "walk") << value;
        EXPECT_TRUE(state.visitedPointIds.empty()) << value;
        EXPECT_TRUE(state.visitedPoints.empty()) << value;
    }
    Preferences::SetInt("pexor.nav.visited.walk", 3);  // another type under the key
    EXPECT_TRUE(NavigationVisitedStateStore::Load("walk").visitedPoints.empty());
    EXPECT_TRUE(NavigationVisitedStateStore::Load("nothing-stored").visitedPoints.empty());
}

TEST_F(NavigationVisitedStateStoreTest, MarkVisitedAppendsStampsAndWritesTheExactJson) {
    auto state = NavigationVisitedStateStore::Load("nav-walk");
    ASSERT_TRUE(NavigationVisitedStateStore::MarkVisited(&state, "p1"));
    // The clock stands at 60.75 s past the start. The fraction is cut off, not rounded, so p2 is
    // stamped 1780000060.
    Engine::Time::SetUtcNow(static_cast<double>(Now + 60) + 0.75);
    ASSERT_TRUE(NavigationVisitedStateStore::MarkVisited(&state, "p2"));

    // The whole text is compared, so a renamed field, another field order or added spaces fail
    // here.
    EXPECT_EQ(Stored("nav-walk"), R"({"routeId":"nav-walk","visitedPointIds":["p1","p2"],"visitedPoints":[)"
                                  R"({"pointId":"p1","visitedAtUnixSeconds":1780000000},)"
                                  R"({"pointId":"p2","visitedAtUnixSeconds":1780000060}]})");
    EXPECT_FALSE(Preferences::IsDirty());  // written through at once

    const auto reloaded = NavigationVisitedStateStore::Load("nav-walk");
    EXPECT_EQ(reloaded.visitedPointIds, (std::vector<std::string>{"p1", "p2"}));
}

TEST_F(NavigationVisitedStateStoreTest, MarkVisitedRefusesWithoutWriting) {
    auto state = NavigationVisitedStateStore::Load("walk");
    ASSERT_TRUE(NavigationVisitedStateStore::MarkVisited(&state, "p1"));
    const std::string before = Stored("walk");

    EXPECT_FALSE(NavigationVisitedStateStore::MarkVisited(&state, "p1"));
    EXPECT_FALSE(NavigationVisitedStateStore::MarkVisited(&state, " "));
    EXPECT_FALSE(NavigationVisitedStateStore::MarkVisited(nullptr, "p2"));
    EXPECT_EQ(Stored("walk"), before);
    // The refusals must leave the caller's state alone too, not just the stored text.
    EXPECT_EQ(state.visitedPoints.size(), 1u);

    // A point listed only by id is visited already.
    state.visitedPointIds.push_back("p9");
    // p9 was added only in memory and never saved, so the refusal comes from the state passed in,
    // not from the preferences.
    EXPECT_FALSE(NavigationVisitedStateStore::MarkVisited(&state, "p9"));
}

TEST_F(NavigationVisitedStateStoreTest, SaveNormalisesTheCallersState) {
    VisitedPointState state;
    state.routeId = "Route With Case";
    // The ids arrive as b, a, but only a has an entry. Entries go first, so the order becomes a,
    // b, and b gets an entry with the current time. Save rewrites the caller's state as well as
    // the stored text.
    state.visitedPointIds = {"b", "a"};
    state.visitedPoints = {{"a", 10}};
    NavigationVisitedStateStore::Save(&state);

    EXPECT_EQ(state.visitedPointIds, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(
        Stored("Route With Case"),
        R"({"routeId":"Route With Case","visitedPointIds":["a","b"],"visitedPoints":[)"
        R"({"pointId":"a","visitedAtUnixSeconds":10},{"pointId":"b","visitedAtUnixSeconds":1780000000}]})");
    // The route id goes into the key unchanged, so ids that differ only in case hold separate
    // progress.
    EXPECT_EQ(Stored("route with case"), "<none>");
}

TEST_F(NavigationVisitedStateStoreTest, BlankRouteIdsTouchNothing) {
    auto state = NavigationVisitedStateStore::Load("");
    EXPECT_EQ(state.routeId, "");
    state.visitedPointIds = {"p1"};
    // The state holds a point, so only its blank route id keeps Save from writing under the bare
    // prefix.
    NavigationVisitedStateStore::Save(&state);
    NavigationVisitedStateStore::Save(nullptr);
    NavigationVisitedStateStore::Clear("  ");
    EXPECT_FALSE(Preferences::HasKey("pexor.nav.visited."));
    EXPECT_FALSE(Preferences::HasKey("pexor.nav.visited.  "));
}

TEST_F(NavigationVisitedStateStoreTest, ClearDeletesTheRouteOnly) {
    auto walk = NavigationVisitedStateStore::Load("walk");
    auto other = NavigationVisitedStateStore::Load("other");
    NavigationVisitedStateStore::MarkVisited(&walk, "p1");
    NavigationVisitedStateStore::MarkVisited(&other, "p1");

    NavigationVisitedStateStore::Clear("walk");
    EXPECT_FALSE(Preferences::HasKey("pexor.nav.visited.walk"));
    // The deletion is written through at once, as marking a visit is.
    EXPECT_FALSE(Preferences::IsDirty());
    // Clear receives only the route id, so the walk state above still holds p1; a new load is
    // needed to see the cleared progress.
    const auto cleared = NavigationVisitedStateStore::Load("walk");
    EXPECT_EQ(cleared.routeId, "walk");
    EXPECT_TRUE(cleared.visitedPoints.empty());
    EXPECT_EQ(NavigationVisitedStateStore::Load("other").visitedPointIds, (std::vector<std::string>{"p1"}));
}

}  // namespace
}  // namespace Pexor::Features::Navigation
