/*
 * Runs HTTP and file requests against loopback servers and scratch files, and checks their
 * outcome, their error text and what reaches the server. A request is configured, sent and then
 * carried on by stepping the engine, so a test has to step until it is done before reading the
 * result. Servers that leave a request unanswered keep it in flight for the tests of timeout,
 * abort and destruction. Routines that await a request copy its outcome into a struct owned by the
 * test, because the request itself ends with the routine.
 */
#include "engine/io/web_request.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/io/app_info.h"
#include "support/free_loopback_port.h"
#include "support/loopback_http_server.h"
#include "support/scratch_dir.h"
#include "support/silent_tcp_server.h"
#include "support/step_until.h"
#include "support/streamed_body.h"

using Engine::WebRequest;
using Pexor::Tests::FreeLoopbackPort;
using Pexor::Tests::LoopbackHttpServer;
using Pexor::Tests::StepUntil;
using Result = Engine::WebRequest::Result;

namespace {

// Adds nothing to Component; the tests need some component on which to start routines.
class Host : public Engine::Component {};

// Holds the request in its frame, as the system's routines do.
struct Awaited {
    bool resumed = false;
    Result result = Result::InProgress;
    // Differs from 0, the code of a request that got no HTTP response, so an outcome that was not
    // filled in can be told apart.
    long long code = -1;
    std::string text;
};

// The address is taken by value, so the coroutine's frame owns it across suspensions. The outcome
// is a reference and must outlive the routine.
Engine::Routine AwaitRequest(std::string url, int timeoutSeconds, Awaited& out) {
    auto request = WebRequest::Get(std::move(url));
    request.SetTimeout(timeoutSeconds);
    // The lines below run once the request has finished. If the routine is stopped here, its frame
    // is destroyed together with the request, and resumed stays false.
    co_await request.Send();
    out.resumed = true;
    out.result = request.result();
    out.code = request.responseCode();
    out.text = request.text();
}

class WebRequests : public ::testing::Test {
protected:
    void SetUp() override {
        // This setting and the override below are static, so they are put back to the same state
        // before each test.
        WebRequest::SetExtraCaFile("");
        Engine::AppInfo::SetEnvironmentOverride("PEXOR_EXTRA_CA_FILE", std::nullopt);
        host = Engine::GameObject::Create("Host")->AddComponent<Host>();
    }
    // Steps the engine until the request is done and returns false if the real-time limit passes
    // first. Callers assert on it, since an unfinished request would still report InProgress.
    static bool Finish(WebRequest& request, double maxRealSeconds = 5.0) {
        return StepUntil([&] { return request.isDone(); }, maxRealSeconds);
    }
    Host* host = nullptr;
};

TEST_F(WebRequests, GetSendsItsHeadersAndReadsTheWholeResponse) {
    LoopbackHttpServer server;
    server.Get("/echo", [](const httplib::Request&, httplib::Response& res) {
        res.set_header("X-Reply", "first");
        res.set_content("Казань \xF0\x9F\x8F\xB0", "text/plain; charset=utf-8");
    });

    auto request = WebRequest::Get(server.Url("/echo?lon=49.1&lat=55.8"));
    request.SetRequestHeader("Accept", "application/json");
    request.SetRequestHeader("User-Agent", "PexorAR/0.1 test");
    request.Send();
    ASSERT_TRUE(Finish(request));

    EXPECT_EQ(request.result(), Result::Success);
    EXPECT_EQ(request.responseCode(), 200);
    EXPECT_EQ(request.error(), "");
    EXPECT_EQ(request.text(), "Казань \xF0\x9F\x8F\xB0");
    // Sizes count bytes, not characters: in UTF-8 six Cyrillic letters take 12, the space 1 and
    // the emoji 4, which makes 17.
    EXPECT_EQ(request.downloadedBytes(), request.text().size());
    EXPECT_EQ(request.data().size(), request.text().size());
    // The server sent "X-Reply", so response headers are found whatever their case. A header that
    // is absent gives an empty optional, not an empty string.
    EXPECT_EQ(request.GetResponseHeader("x-reply"), "first");
    EXPECT_FALSE(request.GetResponseHeader("X-Missing").has_value());

    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/echo");
    EXPECT_EQ(seen[0].query, "lon=49.1&lat=55.8");
    EXPECT_EQ(seen[0].Header("Accept"), "application/json");
    EXPECT_EQ(seen[0].Header("User-Agent"), "PexorAR/0.1 test");
    EXPECT_FALSE(seen[0].HasHeader("Content-Type"));
}

TEST_F(WebRequests, AHeaderWithAnEmptyValueIsSentEmpty) {
    // The raw bytes are needed here, because the check concerns how the empty header is written on
    // the wire.
    Pexor::Tests::SilentTcpServer wire;
    auto request = WebRequest::Get(wire.Url("/x"));
    request.SetRequestHeader("X-Android-Cert", "");
    request.SetRequestHeader("X-After", "1");
    request.Send();
    // The blank line ends the header block, so waiting for it avoids searching a request that has
    // arrived in part. No answer is awaited.
    ASSERT_TRUE(StepUntil([&] { return wire.Received().find("\r\n\r\n") != std::string::npos; }));
    EXPECT_NE(wire.Received().find("\r\nX-Android-Cert:\r\nX-After: 1\r\n"), std::string::npos)
        << wire.Received();
}

TEST_F(WebRequests, PostSendsTheBodyExactlyAndNoHeadersOfItsOwn) {
    LoopbackHttpServer server;
    server.Post("/routes", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("{\"routes\":[]}", "application/json");
    });
    // Larger than a kilobyte, where a client might otherwise ask "Expect: 100-continue".
    std::string body = "{\"origin\":\"Кремль\",\"pad\":\"" + std::string(3000, 'x') + "\"}";

    auto request = WebRequest::Post(server.Url("/routes"), body);
    request.SetRequestHeader("Content-Type", "application/json");
    request.SetRequestHeader("X-Goog-Api-Key", "k-123");
    request.SetRequestHeader("X-Goog-FieldMask", "routes.duration");
    request.Send();
    // Sent without any header of its own, to show what the client adds by itself while the other
    // request is also in flight.
    auto bare = WebRequest::Post(server.Url("/routes"), "raw=1&b=2");
    bare.Send();
    ASSERT_TRUE(Finish(request));
    ASSERT_TRUE(Finish(bare));

    EXPECT_EQ(request.result(), Result::Success);
    EXPECT_EQ(request.method(), "POST");
    EXPECT_EQ(request.text(), "{\"routes\":[]}");
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    // Both requests are under way at once and may arrive in either order, so they are told apart
    // by body and not by position.
    const auto& withHeaders = seen[0].body == body ? seen[0] : seen[1];
    const auto& without = seen[0].body == body ? seen[1] : seen[0];
    EXPECT_EQ(withHeaders.body, body);
    EXPECT_EQ(withHeaders.Header("Content-Type"), "application/json");
    EXPECT_EQ(withHeaders.Header("X-Goog-Api-Key"), "k-123");
    EXPECT_EQ(withHeaders.Header("X-Goog-FieldMask"), "routes.duration");
    EXPECT_FALSE(withHeaders.HasHeader("Expect"));
    EXPECT_EQ(without.body, "raw=1&b=2");
    EXPECT_FALSE(without.HasHeader("Content-Type"));  // no form type made up
}

TEST_F(WebRequests, StatusFromFourHundredIsAProtocolErrorWithItsCodeAndBody) {
    struct Case {
        int status;
        const char* error;
        Result result;
    };
    // 399 and 400 mark the boundary: up to 399 the result is Success with an empty error, and from
    // 400 the error holds the status line.
    const std::vector<Case> cases = {
        {200, "", Result::Success},
        {204, "", Result::Success},
        {399, "", Result::Success},
        {400, "HTTP/1.1 400 Bad Request", Result::ProtocolError},
        {403, "HTTP/1.1 403 Forbidden", Result::ProtocolError},
        {404, "HTTP/1.1 404 Not Found", Result::ProtocolError},
        {503, "HTTP/1.1 503 Service Unavailable", Result::ProtocolError},
    };
    LoopbackHttpServer server;
    server.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1]);
        // HTTP allows no body with status 204, so that case is served and checked without one.
        if (res.status != 204)
            res.set_content("{\"error\":{\"status\":\"PERMISSION_DENIED\"}}", "application/json");
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto request = WebRequest::Get(server.Url("/status/" + std::to_string(c.status)));
        request.Send();
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(request.result(), c.result);
        EXPECT_EQ(request.responseCode(), c.status);
        EXPECT_EQ(request.error(), c.error);
        // The body stays readable after a protocol error, so a caller can still get at the reason
        // the service gave.
        if (c.status != 204) {
            EXPECT_EQ(request.text(), "{\"error\":{\"status\":\"PERMISSION_DENIED\"}}");
        }
    }
}

TEST_F(WebRequests, RedirectsAreFollowedUpToTheLimitAndZeroFollowsNone) {
    LoopbackHttpServer server;
    // /hop/2 -> /hop/1 -> /hop/0, which answers.
    server.Get(R"(/hop/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        // Each answer points to a number one lower, so /hop/2 takes two redirects and three
        // requests to arrive.
        int left = std::stoi(req.matches[1]);
        if (left == 0) {
            res.set_content("arrived", "text/plain");
        } else {
            res.status = 302;
            res.set_header("Location", "/hop/" + std::to_string(left - 1));
            res.set_content("moved", "text/plain");
        }
    });
    struct Case {
        int limit;
        int hops;
        bool arrives;
    };
    // The limit counts redirects followed, not requests. With limit 1 and two hops the server sees
    // /hop/2 and /hop/1, that is limit + 1 requests, and the second redirect ends the transfer.
    for (const Case& c : std::vector<Case>{{32, 2, true}, {2, 2, true}, {1, 2, false}, {0, 1, false}}) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + " hops " + std::to_string(c.hops));
        // The server is shared by all cases, so its requests are counted from here.
        const auto before = server.RequestCount();
        auto request = WebRequest::Get(server.Url("/hop/" + std::to_string(c.hops)));
        request.SetRedirectLimit(c.limit);
        request.Send();
        ASSERT_TRUE(Finish(request));
        if (c.arrives) {
            EXPECT_EQ(request.result(), Result::Success);
            EXPECT_EQ(request.responseCode(), 200);
            EXPECT_EQ(request.text(), "arrived");
            EXPECT_EQ(server.RequestCount() - before, static_cast<std::size_t>(c.hops + 1));
        } else {
            // The request ends as a connection error although a response came; the code is that of
            // the redirect that was not followed.
            EXPECT_EQ(request.result(), Result::ConnectionError);
            EXPECT_EQ(request.responseCode(), 302);
            EXPECT_EQ(request.error(), "Redirect limit exceeded");
            EXPECT_EQ(server.RequestCount() - before, static_cast<std::size_t>(c.limit + 1));
        }
    }
}

TEST_F(WebRequests, RedirectToAnotherSchemeThanHttpIsNeverFollowed) {
    auto secret = std::filesystem::temp_directory_path() / "pexor-web-redirect-secret.txt";
    // The target must exist with known text, otherwise following the redirect would also fail and
    // the test would prove nothing.
    std::ofstream(secret) << "secret";
    LoopbackHttpServer server;
    server.Get("/evil", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "file://" + secret.string());
    });
    auto request = WebRequest::Get(server.Url("/evil"));
    request.Send();
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request.result(), Result::ConnectionError);
    EXPECT_EQ(request.text().find("secret"), std::string::npos);
    std::filesystem::remove(secret);
}

TEST_F(WebRequests, TimeOutEndsARequestThatGetsNoAnswer) {
    LoopbackHttpServer server;
    server.Hang("/never");
    auto request = WebRequest::Get(server.Url("/never"));
    request.SetTimeout(1);
    double took = Pexor::Tests::RealSecondsOf([&] {
        request.Send();
        // The ASSERT leaves just the lambda on failure, so the checks below still run. Ten seconds
        // is well above the one-second timeout, so the request's own limit should end it first.
        ASSERT_TRUE(Finish(request, 10.0));
    });
    EXPECT_EQ(request.result(), Result::ConnectionError);
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_NE(request.error().find("timed out"), std::string::npos) << request.error();
    // Shows that the request waited for its timeout instead of failing early, with a little room
    // for clock differences.
    EXPECT_GE(took, 0.9);
    // The timeout leads to no second attempt.
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(WebRequests, ABodyPastTheLimitFailsAtOnceAndIsNotKept) {
    using Pexor::Tests::MiB;
    using Pexor::Tests::StreamedBody;
    using Length = StreamedBody::Length;
    struct Case {
        const char* what;
        std::size_t total;
        Length length;
        bool fits;
    };
    // Chunked bodies announce no length, so their excess can show only while the bytes arrive;
    // announced ones state it in the headers. The cases at MiB and MiB + 1 fix the limit as
    // inclusive.
    const Case cases[] = {
        {"hundreds of megabytes without a length", 400 * MiB, Length::Chunked, false},
        {"hundreds of megabytes with their length", 400 * MiB, Length::Announced, false},
        {"one byte too many", MiB + 1, Length::Chunked, false},
        {"exactly the limit", MiB, Length::Chunked, true},
        {"exactly the limit with its length", MiB, Length::Announced, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server;
        StreamedBody body(c.total, c.length);
        server.Get("/tile", [&](const httplib::Request&, httplib::Response& res) { body.Serve(res); });
        auto request = WebRequest::Get(server.Url("/tile"));
        request.SetMaxResponseBytes(MiB);
        request.Send();
        ASSERT_TRUE(Finish(request, 20.0));
        if (c.fits) {
            EXPECT_EQ(request.result(), Result::Success) << request.error();
            EXPECT_EQ(request.downloadedBytes(), c.total);
            continue;
        }
        EXPECT_EQ(request.result(), Result::DataProcessingError);
        // The headers had arrived before the body was refused, so the status is kept even though
        // the request failed.
        EXPECT_EQ(request.responseCode(), 200);
        EXPECT_EQ(request.error(), "Response larger than 1048576 bytes.");
        EXPECT_EQ(request.downloadedBytes(), 0u);  // nothing kept
        // Reading stopped near the limit: the server got rid of little more than the socket buffers hold.
        EXPECT_LT(body.SentBytes(), 64 * MiB);
    }
}

TEST_F(WebRequests, RefusedConnectionIsAConnectionErrorWithoutCode) {
    // Nothing is expected to listen on a port that was just found free, so the connection is
    // refused instead of left to time out.
    auto request =
        WebRequest::Get("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/x?key=secret");
    request.Send();
    ASSERT_TRUE(Finish(request));
    EXPECT_EQ(request.result(), Result::ConnectionError);
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_FALSE(request.error().empty());
    EXPECT_EQ(request.error().find("secret"), std::string::npos);  // the URL's query stays out of the error
}

TEST_F(WebRequests, UrlsOfOtherSchemesFailWithoutAnyTransfer) {
    // The last entry has a host and port but no scheme; it is not completed to HTTP. These
    // requests still have to be stepped until done, like those that transfer something.
    for (std::string url : {"", "ftp://127.0.0.1/file", "gopher://127.0.0.1", "127.0.0.1:80/x"}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        request.Send();
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(request.result(), Result::ConnectionError);
        EXPECT_EQ(request.responseCode(), 0);
    }
}

TEST_F(WebRequests, AwaitingResumesTheRoutineWithTheOutcome) {
    LoopbackHttpServer server;
    server.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("done", "text/plain");
    });
    Awaited out;
    auto handle = host->StartRoutine(AwaitRequest(server.Url("/ok"), 5, out));
    EXPECT_FALSE(out.resumed);  // never in the step that sent it
    ASSERT_TRUE(StepUntil([&] { return out.resumed; }));
    EXPECT_EQ(out.result, Result::Success);
    EXPECT_EQ(out.code, 200);
    EXPECT_EQ(out.text, "done");
    // The routine has no work after copying the outcome, so its handle stops running once it has
    // resumed.
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(WebRequests, StoppingTheRoutineAbortsTheRequestAndClosesItsConnection) {
    Pexor::Tests::SilentTcpServer silent;
    Awaited out;
    auto handle = host->StartRoutine(AwaitRequest(silent.Url("/slow"), 30, out));
    // Waits until the server holds the request, so that stopping cuts a live connection and not
    // one still being set up.
    ASSERT_TRUE(StepUntil([&] { return silent.RequestReceived(); }));
    EXPECT_EQ(WebRequest::InFlightCount(), 1u);

    handle.Stop();
    // The count drops within Stop itself, before any further step.
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    EXPECT_TRUE(silent.WaitForPeerClose());
    // Lets the engine run on, to show that no later frame resumes the stopped routine.
    Engine::Runtime::Run(1.0);
    EXPECT_FALSE(out.resumed);
}

TEST_F(WebRequests, DestroyingTheOwnerOrTheRequestAbortsToo) {
    Pexor::Tests::SilentTcpServer silent;
    {
        // The request lives in this block alone, so its destructor is what aborts it and closes
        // the connection checked below.
        auto request = WebRequest::Get(silent.Url("/slow"));
        request.Send();
        ASSERT_TRUE(StepUntil([&] { return silent.RequestReceived(); }));
    }
    EXPECT_TRUE(silent.WaitForPeerClose());
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);

    Pexor::Tests::SilentTcpServer second;
    Awaited out;
    host->StartRoutine(AwaitRequest(second.Url("/slow"), 30, out));
    ASSERT_TRUE(StepUntil([&] { return second.RequestReceived(); }));
    Engine::Object::Destroy(host->gameObject());
    // One step follows Destroy before the check, so the test does not ask that the connection
    // close inside that call.
    Engine::Runtime::Step(0.1);
    EXPECT_TRUE(second.WaitForPeerClose());
    EXPECT_FALSE(out.resumed);
}

TEST_F(WebRequests, AbortEndsTheRequestAsAConnectionError) {
    Pexor::Tests::SilentTcpServer silent;
    auto request = WebRequest::Get(silent.Url("/slow"));
    request.Send();
    ASSERT_TRUE(StepUntil([&] { return silent.RequestReceived(); }));
    request.Abort();
    // Abort completes the request at once, with no step in between, and its result and error can
    // be read straight away.
    EXPECT_TRUE(request.isDone());
    EXPECT_EQ(request.result(), Result::ConnectionError);
    EXPECT_EQ(request.error(), "Request aborted");
    EXPECT_TRUE(silent.WaitForPeerClose());
}

// Adds a scratch file to the request fixture. The file starts with a three-byte mark, which
// separates the raw data from the decoded text in the tests below.
class FileUrls : public WebRequests {
protected:
    void SetUp() override {
        // The base set-up has to be called by hand, because this override replaces it; without it
        // the static settings would not be reset and host would stay null.
        WebRequests::SetUp();
        dir.Write("Pexor/routes-api.local.json", "\xEF\xBB\xBF{\"androidApiKey\":\"k\"}");
    }
    // Spaces in the folder's name, so file URLs need percent-encoding.
    Pexor::Tests::ScratchDir dir{"pexor web files"};
};

TEST_F(FileUrls, FileUrlReadsTheFileInTheNextFrame) {
    const std::string path = (dir / "Pexor" / "routes-api.local.json").string();
    std::string encoded = path;
    // Replaces one space per turn and ends when none is left; "%20" holds no space, so the loop
    // cannot find its own output.
    for (std::size_t at; (at = encoded.find(' ')) != std::string::npos;) encoded.replace(at, 1, "%20");
    // The same file is named in three ways: with plain spaces, with encoded ones and with
    // "localhost" as the host.
    for (const std::string& url : {"file://" + path, "file://" + encoded, "file://localhost" + path}) {
        SCOPED_TRACE(url);
        auto request = WebRequest::Get(url);
        request.Send();
        // Even a local file is not read within Send; exactly one step completes it, so callers see
        // the same order as with a transfer.
        EXPECT_FALSE(request.isDone());
        Engine::Runtime::Step(0.1);
        ASSERT_TRUE(request.isDone());
        EXPECT_EQ(request.result(), Result::Success);
        // A file has no HTTP status, so the code is 0 on success too and result() has to decide.
        EXPECT_EQ(request.responseCode(), 0);
        EXPECT_EQ(request.text(), "{\"androidApiKey\":\"k\"}");  // the byte-order mark dropped
        EXPECT_EQ(request.data().size(), request.text().size() + 3);
    }
}

TEST_F(FileUrls, MissingFileOrFolderIsAConnectionError) {
    // A folder exists but cannot be read as a file, and it ends like a missing path, with an error
    // and empty text.
    for (const auto& target : {dir / "Pexor" / "missing.json", dir / "Pexor"}) {
        auto request = WebRequest::Get("file://" + target.string());
        request.Send();
        ASSERT_TRUE(Finish(request));
        EXPECT_EQ(request.result(), Result::ConnectionError);
        EXPECT_EQ(request.responseCode(), 0);
        EXPECT_FALSE(request.error().empty());
        EXPECT_EQ(request.text(), "");
    }
}

TEST_F(FileUrls, AFileLargerThanTheLimitIsRefusedUnread) {
    const std::string url = "file://" + (dir / "Pexor" / "routes-api.local.json").string();
    // The size on disk includes the three-byte mark: 3 + 21 makes 24. A limit of 24 passes and 23
    // fails, so the limit applies to raw bytes and not to the decoded text.
    const std::size_t size = std::filesystem::file_size(dir / "Pexor" / "routes-api.local.json");
    for (const std::size_t limit : {size, size - 1}) {
        auto request = WebRequest::Get(url);
        request.SetMaxResponseBytes(limit);
        request.Send();
        ASSERT_TRUE(Finish(request));
        if (limit == size) {
            EXPECT_EQ(request.result(), Result::Success);
            continue;
        }
        EXPECT_EQ(request.result(), Result::DataProcessingError);
        EXPECT_EQ(request.responseCode(), 0);
        EXPECT_EQ(request.error(), "Response larger than " + std::to_string(limit) + " bytes.");
        EXPECT_EQ(request.downloadedBytes(), 0u);
    }
}

TEST_F(WebRequests, HeadersAreValidatedAndFixedOnceSent) {
    auto request = WebRequest::Get("http://127.0.0.1:1/");
    // A line break in a value would end the header and start another one, so it is refused when
    // set and not when sent.
    EXPECT_THROW(request.SetRequestHeader("X-Key", "a\r\nX-Injected: 1"), std::invalid_argument);
    // The length of 3 keeps the zero byte and the "b" after it; otherwise the value would be a
    // valid "a".
    EXPECT_THROW(request.SetRequestHeader("X-Key", std::string("a\0b", 3)), std::invalid_argument);
    EXPECT_THROW(request.SetRequestHeader("Bad Name", "v"), std::invalid_argument);
    EXPECT_THROW(request.SetRequestHeader("", "v"), std::invalid_argument);
    request.SetRequestHeader("Accept", "text/plain");
    request.SetRequestHeader("User-Agent", "a");
    // The name matches the first header apart from case, so its value is replaced in place; the
    // first spelling and position stay, and the count remains 2.
    request.SetRequestHeader("accept", "application/json");
    ASSERT_EQ(request.requestHeaders().size(), 2u);
    EXPECT_EQ(request.requestHeaders()[0], (WebRequest::Header{"Accept", "application/json"}));
    EXPECT_EQ(request.GetRequestHeader("ACCEPT"), "application/json");
    // From here on changes throw logic_error, which tells a call made too late from a bad
    // argument. The request is not stepped, so nothing has to answer at that address.
    request.Send();
    EXPECT_THROW(request.SetRequestHeader("X-Late", "v"), std::logic_error);
    EXPECT_THROW(request.SetTimeout(3), std::logic_error);
}

TEST(WebRequestNames, ResultKindsHaveTheirLogNames) {
    EXPECT_STREQ(WebRequest::ResultName(Result::InProgress), "InProgress");
    EXPECT_STREQ(WebRequest::ResultName(Result::Success), "Success");
    EXPECT_STREQ(WebRequest::ResultName(Result::ConnectionError), "ConnectionError");
    EXPECT_STREQ(WebRequest::ResultName(Result::ProtocolError), "ProtocolError");
    EXPECT_STREQ(WebRequest::ResultName(Result::DataProcessingError), "DataProcessingError");
    // A request that was built without an address and not sent is not done, and reports InProgress
    // with code 0.
    WebRequest empty;
    EXPECT_FALSE(empty.isDone());
    EXPECT_EQ(empty.result(), Result::InProgress);
    EXPECT_EQ(empty.responseCode(), 0);
}

}  // namespace
