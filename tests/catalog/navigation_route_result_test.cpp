/*
 * Pins how a navigation outcome is built and how visit progress is stored. Success and Failure
 * return a flag, a message and a route that have to agree, and the tests read all three back after
 * valid, null and missing input. The progress test turns a state into JSON, compares the text,
 * then parses that same text again.
 */
#include "src/catalog/navigation_route_result.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/io/json_utility.h"
#include "src/catalog/navigation_route_request.h"
#include "src/catalog/visited_point_state.h"

namespace Pexor::Features::Navigation {
namespace {

TEST(NavigationRouteResult, SuccessHoldsTheRouteAndANullRouteIsAFailure) {
    auto route = std::make_shared<NavigationRoute>();
    const auto success = NavigationRouteResult::Success(route);
    EXPECT_TRUE(success.isSuccess);
    EXPECT_EQ(success.errorMessage, "");
    // Compares pointers: the result shares the caller's route and does not copy it.
    EXPECT_EQ(success.route, route);

    // A null route turns Success into a failure, so a true isSuccess implies that there is a route
    // to use.
    const auto none = NavigationRouteResult::Success(nullptr);
    EXPECT_FALSE(none.isSuccess);
    EXPECT_EQ(none.errorMessage, "Route is null.");
    EXPECT_EQ(none.route, nullptr);
}

// Only a missing message is replaced; an empty one is kept as it is.
TEST(NavigationRouteResult, FailureKeepsItsMessageAndNamesAMissingOne) {
    struct Case {
        std::optional<std::string> message;
        const char* expected;
    };
    for (const Case& c : {Case{"OSRM timeout", "OSRM timeout"}, Case{"", ""},
                          Case{std::nullopt, "Unknown navigation error."}}) {
        const auto failure = NavigationRouteResult::Failure(c.message);
        EXPECT_FALSE(failure.isSuccess);
        EXPECT_EQ(failure.errorMessage, c.expected);
        EXPECT_EQ(failure.route, nullptr);
    }
}

TEST(NavigationModel, FreshRecordsCarryTheirNonEmptyDefaults) {
    EXPECT_EQ(NavigationRoute{}.providerName, "Route provider");
    EXPECT_EQ(NavigationRouteRequest{}.locale, "ru-RU");
}

// The stored form of visit progress: one compact object, keys in this order,
// times as whole Unix seconds beyond the 32-bit range.
TEST(VisitedPointState, WritesAndReadsItsStoredForm) {
    VisitedPointState state;
    state.routeId = "kazan-20-kremlin";
    state.visitedPointIds = {"tower", "gate"};
    // 4102444800 is above 2147483647, so a signed 32-bit field could not hold it, while 1700000000
    // would still fit.
    state.visitedPoints = {{"tower", 1700000000}, {"gate", 4102444800}};
    const std::string json =
        R"({"routeId":"kazan-20-kremlin","visitedPointIds":["tower","gate"],)"
        R"("visitedPoints":[{"pointId":"tower","visitedAtUnixSeconds":1700000000},)"
        R"({"pointId":"gate","visitedAtUnixSeconds":4102444800}]})";

    EXPECT_EQ(Engine::JsonUtility::ToJson(state), json);

    const auto parsed = Engine::JsonUtility::FromJson<VisitedPointState>(json);
    // ASSERT stops the test here, as the lines below dereference the parsed value.
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.value->visitedPointIds, state.visitedPointIds);
    ASSERT_EQ(parsed.value->visitedPoints.size(), 2u);
    EXPECT_EQ(parsed.value->visitedPoints[1].pointId, "gate");
    EXPECT_EQ(parsed.value->visitedPoints[1].visitedAtUnixSeconds, 4102444800);
}

}  // namespace
}  // namespace Pexor::Features::Navigation
