// The request log: masked URLs, body previews, the request and response lines
// and the once-per-run network context.

#include "src/routing/pexor_api_logger.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/app_info.h"
#include "engine/io/web_request.h"

namespace {

using Pexor::Features::Routes::PexorApiLogger;

TEST(ApiLoggerUrl, SecretQueryValuesAreMasked) {
    struct Case {
        std::string url, logged;
    };
    // A parameter name must match as a whole, in any letter case: "mykey" and "keys" stay
    // readable. The value starts after the first "=", so "a=b=c" disappears entirely, and a bare
    // "token" gains a masked value. Empty parts survive, which keeps "&&" and a final "&" in
    // place. Login data before the host is masked as one piece, but an "@" inside the query is not
    // taken for it.
    const std::vector<Case> cases = {
        {"https://h/p?key=abc&x=1", "https://h/p?key=<redacted>&x=1"},
        {"https://h/p?KEY=abc", "https://h/p?KEY=<redacted>"},
        {"https://h/p?mykey=abc&keys=1", "https://h/p?mykey=abc&keys=1"},
        {"https://h/p?a=1&token", "https://h/p?a=1&token=<redacted>"},
        {"https://h/p?key=a=b=c", "https://h/p?key=<redacted>"},
        {"https://h/p?Api_Key=1&APIKEY=2&access_token=3&x=4",
         "https://h/p?Api_Key=<redacted>&APIKEY=<redacted>&access_token=<redacted>&x=4"},
        {"https://h/p?a=1&&key=2&", "https://h/p?a=1&&key=<redacted>&"},
        {"https://h/p? key=1", "https://h/p? key=1"},  // names are not trimmed
        {"https://h/p?", "https://h/p?"},
        {"https://h/route/v1/foot/49.1,55.8;49.2,55.9", "https://h/route/v1/foot/49.1,55.8;49.2,55.9"},
        {"https://user:secret@h/p?x=1", "https://<redacted>@h/p?x=1"},
        {"https://h/p?mail=a@b", "https://h/p?mail=a@b"},
        {"", "<empty>"},
        {"   ", "<empty>"},
    };
    for (const auto& c : cases) EXPECT_EQ(PexorApiLogger::SanitizeUrl(c.url), c.logged) << c.url;
}

TEST(ApiLoggerPreview, OneLineAndAtMostNineHundredCharacters) {
    struct Case {
        std::string value, preview;
    };
    // The limit applies to the text before the dots, so a cut preview is 903 characters long. CR
    // and LF each become a space, which is why "\r\n" leaves two, while blanks at either end
    // vanish. Text made only of blanks is shown like an empty one.
    const std::vector<Case> cases = {
        {std::string(900, 'a'), std::string(900, 'a')},
        {std::string(901, 'a'), std::string(900, 'a') + "..."},
        {"  {\"a\":1}\r\n{\"b\":2}\n ", "{\"a\":1}  {\"b\":2}"},
        {" \r\n\t", "-"},
        {"", "-"},
        {std::string(899, 'a') + "жж", std::string(899, 'a') + "ж..."},  // characters, not bytes
    };
    for (const auto& c : cases) EXPECT_EQ(PexorApiLogger::Preview(c.value), c.preview);
}

TEST(ApiLoggerPreview, NoPartOfASecretSurvivesTheCut) {
    const std::string key = "AIzaSyQ7rT2vX9kLm4Np8Wb3Zc6Hd1Jf5Gs0Ue";  // 38 characters
    // The key stands second, so finding it takes a search through the whole list and not just its
    // first entry.
    const std::vector<std::string> secrets = {"ABCDEF0123", key};
    const std::string a880(880, 'a'), b100(100, 'b');
    std::string zh880;
    // std::string(n, c) repeats a single byte, and this letter takes two in UTF-8, so the text is
    // built by appending.
    for (int i = 0; i < 880; ++i) zh880 += "ж";
    struct Case {
        const char* what;
        std::string value, preview;
    };
    // Whole secrets are masked before the cut: 880 letters, the 10 characters of "<redacted>" and
    // 10 more letters make 900. A secret that is only begun cannot be found that way, so after the
    // cut the end is compared with the start of each secret. Of the 30 key characters in the third
    // row 20 remain, and they are masked. Four remaining characters are enough for this, three are
    // not. The mask may carry the result past 900, as 896 + 10 does.
    const std::vector<Case> cases = {
        {"the whole key across the cut", a880 + key + b100,
         a880 + "<redacted>" + std::string(10, 'b') + "..."},
        {"the whole key before the cut", key + std::string(1000, 'b'),
         "<redacted>" + std::string(890, 'b') + "..."},
        {"the start of the key at the cut", a880 + key.substr(0, 30) + b100, a880 + "<redacted>..."},
        {"counted in characters", zh880 + key.substr(0, 30) + b100, zh880 + "<redacted>..."},
        {"four characters of it at the cut", std::string(896, 'a') + key.substr(0, 12),
         std::string(896, 'a') + "<redacted>..."},
        {"three are ordinary text", std::string(897, 'a') + key.substr(0, 12),
         std::string(897, 'a') + "AIz..."},
        {"no cut, nothing to mask", "x" + key.substr(0, 30), "x" + key.substr(0, 30)},
    };
    // Names the row on failure, since the long values themselves are hard to tell apart.
    for (const auto& c : cases) EXPECT_EQ(PexorApiLogger::Preview(c.value, secrets), c.preview) << c.what;
}

TEST(ApiLoggerFormats, BlanksHaveTheirPlaceholders) {
    // A label of spaces is as good as none.
    EXPECT_EQ(PexorApiLogger::FormatLabel(" "), "API");
    EXPECT_EQ(PexorApiLogger::FormatLabel("Google computeRoutes"), "Google computeRoutes");
    EXPECT_EQ(PexorApiLogger::FormatError(""), "-");
    EXPECT_EQ(PexorApiLogger::FormatError("Timeout"), "Timeout");
    // A null request must still give a word for the log line, so the helper accepts it.
    EXPECT_EQ(PexorApiLogger::FormatMethod(nullptr), "REQUEST");
    auto post = Engine::WebRequest::Post("https://h/p", "{}");
    EXPECT_EQ(PexorApiLogger::FormatMethod(&post), "POST");
}

// Shared by the tests that write real log lines. The capture is a member, so each test starts with
// its own.
class ApiLoggerLines : public ::testing::Test {
protected:
    // The transport is set on the class, not on one request, and would outlive the test that
    // installed it. An empty one removes it even when an assertion ended the test early.
    void TearDown() override { Engine::WebRequest::SetTransport({}); }
    Engine::LogCapture log;
};

TEST_F(ApiLoggerLines, TheNetworkContextComesOnceBeforeTheFirstRequestOfARun) {
    // Differs from the reachability expected after the reset below, so the second context line
    // cannot be a copy of the first.
    Engine::AppInfo::SetInternetReachability(Engine::NetworkReachability::ReachableViaCarrierDataNetwork);
    auto request = Engine::WebRequest::Get("https://h/p?key=abc");
    PexorApiLogger::LogRequest(&request, "OpenStreetMap OSRM route OSM-DE walking HTTPS", std::nullopt);
    PexorApiLogger::LogRequest(&request, "", "   ");
    PexorApiLogger::LogRequest(nullptr, "Routes local config", std::nullopt);
    const auto lines = log.Lines();
    // Three calls give four lines: the context, two requests and the warning for the null request.
    // The lines are read by index below, so a wrong count has to stop the test.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0],
              "[Pexor API] Network context: Reachability=ReachableViaCarrierDataNetwork Platform=Android "
              "InternetPermission=granted OS=" +
                  Engine::AppInfo::OperatingSystem());
    EXPECT_EQ(
        lines[1],
        "[Pexor API] Request OpenStreetMap OSRM route OSM-DE walking HTTPS: GET https://h/p?key=<redacted>");
    EXPECT_EQ(lines[2],
              "[Pexor API] Request API: GET https://h/p?key=<redacted>");  // a blank body is left out
    // Checked with its type, because the text alone would not show that a null request is a
    // warning.
    EXPECT_TRUE(
        log.Has(Engine::LogType::Warning, "[Pexor API] Request Routes local config: request is null."));

    // A new run describes the network again.
    Engine::Runtime::Reset();
    // Drops the four earlier lines so that the indexes below start at the new run.
    log.Clear();
    PexorApiLogger::LogRequest(&request, "x", "{\"a\":\n1}");
    ASSERT_EQ(log.Lines().size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this tests the beginning
    // of the line and leaves the rest open. The reset has also undone the carrier network set
    // above.
    EXPECT_EQ(
        log.Lines()[0].rfind("[Pexor API] Network context: Reachability=ReachableViaLocalAreaNetwork", 0),
        0u);
    EXPECT_EQ(log.Lines()[1], "[Pexor API] Request x: GET https://h/p?key=<redacted> Body={\"a\": 1}");
}

TEST_F(ApiLoggerLines, ResponseLineTellsCodeResultErrorBodyAndUrl) {
    // Answers in place of the network and picks the outcome from the URL. The good answer sets no
    // code and is logged as 200, the default of the response.
    Engine::WebRequest::SetTransport([](const Engine::WebRequest::TransportRequest& r)
                                         -> std::optional<Engine::WebRequest::TransportResponse> {
        Engine::WebRequest::TransportResponse response;
        if (r.url.find("bad") != std::string::npos) {
            // No error text is given with the code, so the status line expected in the log is made
            // by the request itself.
            response.code = 503;
            response.body = "busy\r\nnow";
        } else {
            response.body = "[{\"a\":1}]";
        }
        return response;
    });
    auto good = Engine::WebRequest::Get("https://h/good?token=t");
    auto bad = Engine::WebRequest::Get("https://h/bad");
    good.Send();
    bad.Send();
    // Sending only starts the requests; a step of the runtime completes them. Code, result and
    // body are read from finished requests, hence the assertion that follows.
    Engine::Runtime::Step(0.01);
    ASSERT_TRUE(good.isDone() && bad.isDone());
    log.Clear();

    // The last argument decides whether the body is logged. With false the whole Body field is
    // left out, not shown as "-".
    PexorApiLogger::LogResponse(&good, "Google computeRouteMatrix", true);
    PexorApiLogger::LogResponse(&good, "Routes local config", false);
    PexorApiLogger::LogResponse(&bad, "OpenStreetMap OSRM route OSRM demo HTTPS", true);
    PexorApiLogger::LogResponse(nullptr, "", true);
    EXPECT_TRUE(log.Has(Engine::LogType::Info,
                        "[Pexor API] Response Google computeRouteMatrix: Code=200 Result=Success "
                        "Error=- Body=[{\"a\":1}] Url=https://h/good?token=<redacted>"));
    EXPECT_TRUE(log.Has(Engine::LogType::Info,
                        "[Pexor API] Response Routes local config: Code=200 Result=Success Error=- "
                        "Url=https://h/good?token=<redacted>"));
    // A failed result raises the line from Info to Warning. The line break in the body has become
    // two spaces.
    EXPECT_TRUE(log.Has(
        Engine::LogType::Warning,
        "[Pexor API] Response OpenStreetMap OSRM route OSRM demo HTTPS: Code=503 Result=ProtocolError "
        "Error=HTTP/1.1 503 Service Unavailable Body=busy  now Url=https://h/bad"));
    EXPECT_TRUE(log.Has(Engine::LogType::Warning, "[Pexor API] Response API: request is null."));
    EXPECT_FALSE(log.Contains("Network context"));  // only requests describe the network
}

TEST_F(ApiLoggerLines, ControlCharactersFromOutsideCannotSplitALine) {
    Engine::WebRequest::SetTransport([](const Engine::WebRequest::TransportRequest&)
                                         -> std::optional<Engine::WebRequest::TransportResponse> {
        Engine::WebRequest::TransportResponse response;
        response.code = 502;
        // An error text supplied by the transport takes the place of the standard status line.
        response.error = "Bad\nGateway";
        // Tries to start a second log line that looks genuine, and adds an escape sequence and a
        // tab.
        response.body = "line one\r\n[Pexor API] Response forged: Code=200\x1b[0m\tend";
        return response;
    });
    auto request = Engine::WebRequest::Get("https://h/p");
    request.Send();
    Engine::Runtime::Step(0.01);
    ASSERT_TRUE(request.isDone());
    log.Clear();
    PexorApiLogger::LogResponse(&request, "OpenStreetMap OSRM route OSRM demo HTTPS", true);
    // Comparing the complete list proves that exactly one line was written. The two fields are
    // treated differently: in the body CR and LF turn into spaces, while in the error the line
    // break becomes a visible \n. The escape character and the tab are also spelled out as \x1B
    // and \t.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{
                               "[Pexor API] Response OpenStreetMap OSRM route OSRM demo HTTPS: Code=502 "
                               "Result=ProtocolError Error=Bad\\nGateway Body=line one  [Pexor API] "
                               "Response forged: Code=200\\x1B[0m\\tend Url=https://h/p"});
}

TEST_F(ApiLoggerLines, NamedSecretsAreMaskedWhereverTheyAppear) {
    auto request = Engine::WebRequest::Post("https://h/p", "");
    // Neither value sits under a telling name, since the field is just "echo". They can only be
    // masked because the caller names them.
    const std::vector<std::string> secrets = {"AIzaTestKey123", "ABCDEF01"};
    PexorApiLogger::LogRequest(&request, "Google computeRoutes", "{\"echo\":\"AIzaTestKey123 ABCDEF01\"}",
                               secrets);
    // Both masks are expected in one piece, which covers the second secret too.
    EXPECT_TRUE(log.Contains("Body={\"echo\":\"<redacted> <redacted>\"}"));
    EXPECT_FALSE(log.Contains("AIzaTestKey123"));
}

}  // namespace
