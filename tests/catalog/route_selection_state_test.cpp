/*
 * Pins down how the stored route selection reads back and when its change event fires. The fixture
 * resets the state and subscribes a recorder before a test body runs, then detaches it and resets
 * again, so a test drives the static interface and compares the recorded ids with the expected
 * ones. Because the state is reached through static calls, it outlives a single test, and the
 * resets keep one test's selection out of the next.
 */
#include "src/catalog/route_selection_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Pexor::Features::Routes {
namespace {

class RouteSelectionStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RouteSelectionState::ResetForTests();
        _token = RouteSelectionState::SelectedRouteChanged().Subscribe(
            [this](const std::string& id) { raised.push_back(id); });
    }
    void TearDown() override {
        // The handler captures this, so it is detached before the fixture object is destroyed.
        RouteSelectionState::SelectedRouteChanged().Unsubscribe(_token);
        RouteSelectionState::ResetForTests();
    }

    std::vector<std::string> raised;

private:
    Engine::EventToken _token = 0;
};

TEST_F(RouteSelectionStateTest, NothingStoredReadsAsTheDefaultRouteAndSelectingItIsAChange) {
    EXPECT_EQ(RouteSelectionState::SelectedRouteId(), "kazan-20-kremlin");
    // The default id is answered without being stored, so selecting that same id still raises
    // once; the repeat finds it stored and stays silent.
    RouteSelectionState::SetSelectedRoute("kazan-20-kremlin");
    EXPECT_EQ(raised, std::vector<std::string>{"kazan-20-kremlin"});
    RouteSelectionState::SetSelectedRoute("kazan-20-kremlin");
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(RouteSelectionStateTest, RaisesOncePerRealChangeWithTheNewId) {
    RouteSelectionState::SetSelectedRoute("kazan-40-kremlin-baumana");
    RouteSelectionState::SetSelectedRoute("kazan-40-kremlin-baumana");
    RouteSelectionState::SetSelectedRoute("kazan-60-kremlin-baumana-tatar");
    RouteSelectionState::SetSelectedRoute("KAZAN-60-KREMLIN-BAUMANA-TATAR");  // ids are case-sensitive
    EXPECT_EQ(raised, (std::vector<std::string>{"kazan-40-kremlin-baumana", "kazan-60-kremlin-baumana-tatar",
                                                "KAZAN-60-KREMLIN-BAUMANA-TATAR"}));
    EXPECT_EQ(RouteSelectionState::SelectedRouteId(), "KAZAN-60-KREMLIN-BAUMANA-TATAR");
}

TEST_F(RouteSelectionStateTest, BlankSelectionsChangeNothing) {
    RouteSelectionState::SetSelectedRoute("kazan-40-kremlin-baumana");
    // Drops the event of the selection above, so the emptiness check covers just the blank calls.
    raised.clear();
    // U+00A0 is a no-break space and U+3000 an ideographic one, so a test for ASCII whitespace
    // alone would let them through.
    for (const char* blank : {"", "   ", " \t\r\n", "\u00a0", "\u3000 "}) {
        RouteSelectionState::SetSelectedRoute(blank);
        RouteSelectionState::EnsureSelectedRoute(blank);
    }
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(RouteSelectionState::SelectedRouteId(), "kazan-40-kremlin-baumana");
}

TEST_F(RouteSelectionStateTest, HandlersRunInSubscriptionOrderAfterTheIdIsStored) {
    std::vector<std::string> seen;
    const auto first = RouteSelectionState::SelectedRouteChanged().Subscribe(
        [&](const std::string& id) { seen.push_back("first " + id + " " + RouteSelectionState::SelectedRouteId()); });
    const auto second = RouteSelectionState::SelectedRouteChanged().Subscribe(
        [&](const std::string& id) { seen.push_back("second " + id); });

    RouteSelectionState::SetSelectedRoute("r");

    // Both lambdas hold the local vector by reference, so they are detached before it goes out of
    // scope.
    RouteSelectionState::SelectedRouteChanged().Unsubscribe(first);
    RouteSelectionState::SelectedRouteChanged().Unsubscribe(second);
    EXPECT_EQ(seen, (std::vector<std::string>{"first r r", "second r"}));
}

TEST_F(RouteSelectionStateTest, EnsureStoresOnlyWhileNothingIsStoredAndNeverRaises) {
    RouteSelectionState::EnsureSelectedRoute("kazan-60-kremlin-baumana-tatar");
    EXPECT_EQ(RouteSelectionState::SelectedRouteId(), "kazan-60-kremlin-baumana-tatar");
    RouteSelectionState::EnsureSelectedRoute("kazan-40-kremlin-baumana");
    EXPECT_EQ(RouteSelectionState::SelectedRouteId(), "kazan-60-kremlin-baumana-tatar");
    EXPECT_TRUE(raised.empty());

    // What Ensure stored counts as stored: selecting it again is no change.
    RouteSelectionState::SetSelectedRoute("kazan-60-kremlin-baumana-tatar");
    EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace Pexor::Features::Routes
