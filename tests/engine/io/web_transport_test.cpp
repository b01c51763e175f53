/*
 * Drives WebRequest through a handler installed with SetTransport and checks how its answers
 * become results, codes, error texts and bodies. Send calls the handler at once, but the request
 * completes only when the runtime steps, so a test sets the answer, sends, steps and then reads.
 * An empty answer leaves the request pending.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/io/web_request.h"

using Engine::WebRequest;
using Result = Engine::WebRequest::Result;

namespace {

// The in-memory transport that unit tests of the system use in place of the network.
class MemoryTransport : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler reads the fixture's answer at the moment it is called, so a test can change
        // it between requests without installing a new handler.
        WebRequest::SetTransport(
            [this](const WebRequest::TransportRequest& r) -> std::optional<WebRequest::TransportResponse> {
                seen.push_back(r);
                return answer;
            });
    }
    std::vector<WebRequest::TransportRequest> seen;
    std::optional<WebRequest::TransportResponse> answer;
};

TEST_F(MemoryTransport, HandlerSeesTheRequestAndItsAnswerArrivesInTheNextFrame) {
    // No result or code is set here: the defaults must come out as Success and 200.
    answer = WebRequest::TransportResponse{};
    answer->body = "{\"code\":\"Ok\"}";
    answer->headers = {{"Content-Type", "application/json"}};

    auto request = WebRequest::Post("https://routes.example/v2:computeRoutes", "{\"travelMode\":\"WALK\"}");
    request.SetRequestHeader("Content-Type", "application/json");
    request.SetRequestHeader("X-Goog-Api-Key", "k");
    request.SetTimeout(15);
    request.SetRedirectLimit(0);
    request.Send();

    // Nothing has stepped yet, so this holds only because Send itself calls the handler.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].url, "https://routes.example/v2:computeRoutes");
    EXPECT_EQ(seen[0].body, "{\"travelMode\":\"WALK\"}");
    EXPECT_EQ(seen[0].headers, (std::vector<WebRequest::Header>{{"Content-Type", "application/json"},
                                                                {"X-Goog-Api-Key", "k"}}));
    EXPECT_EQ(seen[0].timeoutSeconds, 15);
    EXPECT_EQ(seen[0].redirectLimit, 0);
    // The answer is already there, yet the request stays open until a frame passes, so callers
    // cannot rely on completion inside Send.
    EXPECT_FALSE(request.isDone());

    Engine::Runtime::Step(0.1);
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), Result::Success);
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_EQ(request.text(), "{\"code\":\"Ok\"}");
    // Header names are matched without regard to case: stored as Content-Type, found as
    // content-type.
    EXPECT_EQ(request.GetResponseHeader("content-type"), "application/json");
}

TEST_F(MemoryTransport, AnswersAreClassifiedLikeTheNetworkOnes) {
    struct Case {
        Result given;
        long long code;
        std::string error;
        Result expected;
        std::string expectedError;
    };
    // A 404 or 403 turns a given Success into ProtocolError. The status line is made up only if
    // the handler gave no error text, so "custom" survives. A 302 stays a Success, and failures
    // reported by the handler pass through unchanged.
    const std::vector<Case> cases = {
        {Result::Success, 404, "", Result::ProtocolError, "HTTP/1.1 404 Not Found"},
        {Result::Success, 403, "custom", Result::ProtocolError, "custom"},
        {Result::Success, 302, "", Result::Success, ""},
        {Result::ConnectionError, 0, "Cannot connect", Result::ConnectionError, "Cannot connect"},
        {Result::DataProcessingError, 200, "bad gzip", Result::DataProcessingError, "bad gzip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        answer = WebRequest::TransportResponse{c.given, c.code, c.error, "", {}};
        auto request = WebRequest::Get("http://osrm.example/route");
        request.Send();
        Engine::Runtime::Step(0.1);
        ASSERT_TRUE(request.isDone());
        EXPECT_EQ(request.result(), c.expected);
        EXPECT_EQ(request.responseCode(), c.code);
        EXPECT_EQ(request.error(), c.expectedError);
    }
}

TEST_F(MemoryTransport, TheBodyLimitHoldsForItsAnswersToo) {
    struct Case {
        std::size_t limit;
        std::size_t bodyBytes;
        long long code;
        Result expected;
        std::string error;
    };
    // The limit is inclusive: 4096 bytes pass and 4097 fail. In the last case the size error wins
    // over the ProtocolError that a 503 would otherwise give, while the code is still reported as
    // 503.
    const std::vector<Case> cases = {
        {0, 5000, 200, Result::Success, ""},  // no limit
        {4096, 4096, 200, Result::Success, ""},
        {4096, 4097, 200, Result::DataProcessingError, "Response larger than 4096 bytes."},
        {4096, 4097, 503, Result::DataProcessingError, "Response larger than 4096 bytes."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bodyBytes);
        // The handler appends on each call, so without this the check for exactly one request
        // would fail from the second case on.
        seen.clear();
        answer =
            WebRequest::TransportResponse{Result::Success, c.code, "", std::string(c.bodyBytes, 'x'), {}};
        auto request = WebRequest::Get("https://tiles.example/16/1/1.png");
        request.SetMaxResponseBytes(c.limit);
        request.Send();
        Engine::Runtime::Step(0.1);
        ASSERT_TRUE(request.isDone());
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].maxResponseBytes, c.limit);  // a handler may honour it itself
        EXPECT_EQ(request.result(), c.expected);
        EXPECT_EQ(request.responseCode(), c.code);
        EXPECT_EQ(request.error(), c.error);
        // A body over the limit counts as nothing downloaded, not as the part that would have
        // fitted.
        EXPECT_EQ(request.downloadedBytes(), c.expected == Result::Success ? c.bodyBytes : 0u);
    }
}

TEST_F(MemoryTransport, NoAnswerTimesOutInUnscaledTimeOrWaitsForEver) {
    answer.reset();
    auto timed = WebRequest::Get("https://osrm.example/slow");
    timed.SetTimeout(2);
    timed.Send();
    // No time-out is set on this one, so it must outlive the timed request.
    auto open = WebRequest::Get("https://osrm.example/slow");
    open.Send();

    Engine::Time::SetTimeScale(0.0f);  // the time-out does not follow the scaled clock
    // The checks fall at 1.9 and 2.1 seconds, a step either side of the 2 second limit, so
    // rounding in the summed steps does not decide the outcome.
    Engine::Runtime::Run(1.9, 0.1);
    EXPECT_FALSE(timed.isDone());
    Engine::Runtime::Run(0.2, 0.1);
    ASSERT_TRUE(timed.isDone());
    EXPECT_EQ(timed.result(), Result::ConnectionError);
    EXPECT_EQ(timed.responseCode(), 0);
    EXPECT_NE(timed.error().find("timed out"), std::string::npos);

    Engine::Runtime::Run(60, 0.5);
    EXPECT_FALSE(open.isDone());
    // The timed-out request has left the count and only the open one remains.
    EXPECT_EQ(WebRequest::InFlightCount(), 1u);
}

TEST_F(MemoryTransport, ARequestInFlightIsStillPolledAfterTheRuntimeReset) {
    answer = WebRequest::TransportResponse{};
    auto request = WebRequest::Get("https://osrm.example/route");
    request.Send();
    // The handler already ran inside Send, so losing the transport does not lose the answer. What
    // is tested is that polling resumes although its frame hook was cleared.
    Engine::Runtime::Reset();  // clears the frame hooks and the transport
    EXPECT_FALSE(WebRequest::HasTransport());
    // Completion may take up to three frames here; the bound keeps a request that is never polled
    // from hanging the test.
    for (int i = 0; i < 3 && !request.isDone(); ++i) Engine::Runtime::Step(0.1);
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), Result::Success);
}

}  // namespace
