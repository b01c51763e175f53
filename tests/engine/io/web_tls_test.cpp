/*
 * Sends HTTPS requests to a loopback server whose certificates come from TestCertificates, and
 * checks when their authority is accepted. The extra authority can come from SetExtraCaFile or
 * from the PEXOR_EXTRA_CA_FILE override, and the fixture clears both before each test. Fetch steps
 * a request until it is done, and the server's request count then shows whether a refused
 * connection let a request through.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/app_info.h"
#include "engine/io/web_request.h"
#include "support/loopback_http_server.h"
#include "support/step_until.h"
#include "support/test_tls.h"

using Engine::WebRequest;
using Pexor::Tests::LoopbackHttpServer;
using Pexor::Tests::TestCertificates;
using Result = Engine::WebRequest::Result;

namespace {

class WebTls : public ::testing::Test {
protected:
    void SetUp() override {
        WebRequest::SetExtraCaFile("");
        Engine::AppInfo::SetEnvironmentOverride("PEXOR_EXTRA_CA_FILE", std::nullopt);
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("over TLS", "text/plain");
        });
    }
    void TearDown() override { WebRequest::SetExtraCaFile(""); }

    WebRequest Fetch(const std::string& url) {
        auto request = WebRequest::Get(url);
        request.SetTimeout(5);
        request.Send();
        // The 10 second wait is twice the request's own time-out, so a stalled connection normally
        // ends as a request error first. It must be EXPECT, since ASSERT cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(Pexor::Tests::StepUntil([&] { return request.isDone(); }, 10.0));
        return request;
    }

    TestCertificates certs;
    // Declared after certs because members are built in declaration order and the server is built
    // from it.
    LoopbackHttpServer server{certs};
};

TEST_F(WebTls, ServerOfAnUnknownAuthorityIsRefused) {
    auto request = Fetch(server.Url("/hello"));
    EXPECT_EQ(request.result(), Result::ConnectionError);
    EXPECT_EQ(request.responseCode(), 0);
    EXPECT_NE(request.error().find("certificate"), std::string::npos) << request.error();
    // The refusal comes before any HTTP is exchanged, hence no counted request and a response code
    // of 0.
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WebTls, ExtraTrustedAuthorityFromTheSettingOrTheEnvironmentIsTrusted) {
    WebRequest::SetExtraCaFile(certs.caFile());
    auto bySetting = Fetch(server.Url("/hello"));
    EXPECT_EQ(bySetting.result(), Result::Success) << bySetting.error();
    EXPECT_EQ(bySetting.text(), "over TLS");

    // The setting is emptied first so that the next fetch proves the environment value works by
    // itself.
    WebRequest::SetExtraCaFile("");
    Engine::AppInfo::SetEnvironmentOverride("PEXOR_EXTRA_CA_FILE", certs.caFile());
    EXPECT_EQ(WebRequest::ExtraCaFile(), certs.caFile());
    auto byEnvironment = Fetch(server.Url("/hello"));
    EXPECT_EQ(byEnvironment.result(), Result::Success) << byEnvironment.error();

    Engine::AppInfo::SetEnvironmentOverride("PEXOR_EXTRA_CA_FILE", std::nullopt);
    auto withdrawn = Fetch(server.Url("/hello"));
    EXPECT_EQ(withdrawn.result(), Result::ConnectionError);
    // Two successes were counted and the withdrawn one added nothing, so trust is not carried over
    // from earlier requests.
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(WebTls, AnotherAuthorityDoesNotMakeTheServerTrusted) {
    TestCertificates other;
    WebRequest::SetExtraCaFile(other.caFile());
    auto request = Fetch(server.Url("/hello"));
    EXPECT_EQ(request.result(), Result::ConnectionError);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(WebTls, AnUnreadableExtraAuthorityFailsHttpsWithItsReason) {
    const auto junk = certs.dir() / "junk.pem";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // request reads it.
    std::ofstream(junk) << "not a certificate";
    // One file exists but holds no certificate, the other does not exist. Both must fail the
    // request instead of being skipped.
    for (const std::string& path : {junk.string(), (certs.dir() / "missing.pem").string()}) {
        SCOPED_TRACE(path);
        WebRequest::SetExtraCaFile(path);
        auto request = Fetch(server.Url("/hello"));
        EXPECT_EQ(request.result(), Result::ConnectionError);
        EXPECT_NE(request.error().find("extra trusted CA file"), std::string::npos) << request.error();
    }
    // Plain HTTP needs no trust and is not held up by it.
    LoopbackHttpServer plain;
    plain.Get("/p",
              [](const httplib::Request&, httplib::Response& res) { res.set_content("p", "text/plain"); });
    // The extra CA path is still the missing file from the last pass of the loop.
    EXPECT_EQ(Fetch(plain.Url("/p")).result(), Result::Success);
}

}  // namespace
