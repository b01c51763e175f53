/*
 * Exercises the Java-style HTTP client through the bridge against servers on the loopback
 * interface. OnWorker runs CallGet on a worker thread, which attaches, calls get, copies the
 * result fields into a plain HttpResult and detaches; the test thread polls for completion and
 * inspects the copy. The fixture records the bridge counters before a test and compares them
 * afterwards, so a leaked reference or an unmatched attach fails the test that caused it. Bad
 * arguments are tried directly on the test thread, where the exception can be caught.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/device/java_bridge.h"
#include "engine/device/java_exception.h"
#include "engine/device/java_instance.h"
#include "engine/device/pexor_http_client_class.h"
#include "engine/device/worker_tasks.h"
#include "engine/io/app_info.h"
#include "engine/io/tls_trust.h"
#include "support/loopback_http_server.h"
#include "support/streamed_body.h"
#include "support/test_tls.h"

using namespace Engine::Device;
using Pexor::Tests::LoopbackHttpServer;

namespace {

struct HttpResult {
    // The client reports 0 when no HTTP answer came, so -1 marks a result that was never filled
    // in.
    int code = -1;
    std::string body;
    std::string error;
    int bytes = -1;
    std::string transport;
};

// What the route provider's worker does: attach, call get, read the fields,
// release everything, detach.
HttpResult CallGet(const std::string& url, std::int32_t timeoutMillis) {
    JavaBridge::AttachCurrentThread();
    HttpResult r;
    {
        // The inner scope destroys the bridge references before the thread detaches; the live
        // object count is compared in TearDown.
        auto cls = JavaBridge::FindClass("com.pexor.net.PexorHttpClient");
        auto result = cls.CallStaticObject("get", url, "application/json",
                                           "PexorAR/0.1 Android platform routing", timeoutMillis);
        r.code = result.GetInt("code");
        // The string fields are optional, and an absent one is read as an empty string, so the
        // tests cannot tell the two apart.
        r.body = result.GetString("body").value_or("");
        r.error = result.GetString("error").value_or("");
        r.bytes = result.GetInt("bytes");
        r.transport = result.GetString("transport").value_or("");
    }
    JavaBridge::DetachCurrentThread();
    return r;
}

HttpResult OnWorker(const std::string& url, std::int32_t timeoutMillis) {
    // The url is captured by value because the task may still be running when this function gives
    // up waiting.
    auto task = WorkerTasks::Run([url, timeoutMillis] { return CallGet(url, timeoutMillis); });
    // The 15 s bound is longer than the largest request timeout used here, 10 s, so a request that
    // times out normally still completes its task.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!task.IsCompleted() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.IsFaulted()) << task.ExceptionMessage();
    // Result is read only from a task that completed without a fault. Otherwise the default result
    // with code -1 is returned, and the caller's expectations fail without a crash.
    return task.IsCompleted() && !task.IsFaulted() ? task.Result() : HttpResult{};
}

class PexorHttpClient : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::TlsTrust::SetExtraCaFile("");
        // nullopt hides the variable even where the process environment sets it, so the machine
        // running the tests cannot add an authority of its own.
        Engine::AppInfo::SetEnvironmentOverride("PEXOR_EXTRA_CA_FILE", std::nullopt);
        // The counters belong to the whole process and keep growing over the tests, so the values
        // at the start are kept and differences are compared.
        liveBefore = JavaBridge::LiveObjectCount();
        attachesBefore = JavaBridge::AttachCount();
        detachesBefore = JavaBridge::DetachCount();
        server.Get("/route/v1/foot/49.1,55.8;49.2,55.9", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"code\":\"Ok\",\"routes\":[]}", "application/json");
        });
        server.Get("/busy", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content("try later", "text/plain");
        });
        server.Hang("/never");
    }
    void TearDown() override {
        // The trust setting is static and would otherwise carry over from the HTTPS test into
        // later ones.
        Engine::TlsTrust::SetExtraCaFile("");
        // Every object released, every attach matched.
        EXPECT_EQ(JavaBridge::LiveObjectCount(), liveBefore);
        EXPECT_EQ(JavaBridge::AttachCount() - attachesBefore, JavaBridge::DetachCount() - detachesBefore);
        EXPECT_EQ(JavaBridge::AttachedThreadCount(), 0);
    }
    std::int64_t liveBefore = 0, attachesBefore = 0, detachesBefore = 0;
    // A new fixture object is built for each test, so the list of received requests starts empty.
    LoopbackHttpServer server;
};

TEST_F(PexorHttpClient, GetReturnsTheAnswerWithItsFieldsAndSendsTheGivenHeaders) {
    auto r = OnWorker(server.Url("/route/v1/foot/49.1,55.8;49.2,55.9?overview=full&steps=true"), 5000);
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.body, "{\"code\":\"Ok\",\"routes\":[]}");
    EXPECT_EQ(r.error, "");
    // The count is in bytes of the body: 25 for this ASCII answer.
    EXPECT_EQ(r.bytes, static_cast<int>(r.body.size()));
    EXPECT_EQ(r.transport, PexorHttpClientClass::Transport);
    auto seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    // The handler was registered for the path alone; the query string arrives separately and must
    // be unchanged.
    EXPECT_EQ(seen[0].query, "overview=full&steps=true");
    EXPECT_EQ(seen[0].Header("Accept"), "application/json");
    EXPECT_EQ(seen[0].Header("User-Agent"), "PexorAR/0.1 Android platform routing");
    // One call on the worker means one attach.
    EXPECT_EQ(JavaBridge::AttachCount() - attachesBefore, 1);
}

TEST_F(PexorHttpClient, FailuresComeBackInTheResultNeverAsExceptions) {
    auto busy = OnWorker(server.Url("/busy"), 5000);
    // An HTTP error status is still an answer, so the code and the body are kept and the error
    // text is added. The failures below got no answer and report code 0.
    EXPECT_EQ(busy.code, 503);
    EXPECT_EQ(busy.error, "HTTP 503");
    EXPECT_EQ(busy.body, "try later");

    auto slow = OnWorker(server.Url("/never"), 1000);
    EXPECT_EQ(slow.code, 0);
    EXPECT_NE(slow.error.find("timed out"), std::string::npos) << slow.error;
    EXPECT_EQ(slow.body, "");
    EXPECT_EQ(slow.bytes, 0);

    // Stopping the server has to follow the requests that need it. The same address then has no
    // listener, which gives the connection failure.
    server.Stop();
    auto refused = OnWorker(server.Url("/busy"), 1000);
    EXPECT_EQ(refused.code, 0);
    EXPECT_FALSE(refused.error.empty());

    auto scheme = OnWorker("file:///etc/hostname", 1000);
    EXPECT_EQ(scheme.code, 0);
    EXPECT_FALSE(scheme.error.empty());
}

TEST_F(PexorHttpClient, AnAnswerPastTheLimitIsNotKept) {
    using Pexor::Tests::MiB;
    using Pexor::Tests::StreamedBody;
    // One body is sent without a length and the other declares its length up front, so the limit
    // must hold both while reading and when the size is known beforehand.
    StreamedBody chunked(400 * MiB, StreamedBody::Length::Chunked);
    StreamedBody announced(400 * MiB, StreamedBody::Length::Announced);
    // Exactly 8 MiB, to show that the limit is inclusive: a body of 8388608 bytes is kept.
    StreamedBody atTheLimit(PexorHttpClientClass::DefaultMaxBodyBytes, StreamedBody::Length::Chunked);
    server.Get("/chunked", [&](const httplib::Request&, httplib::Response& res) { chunked.Serve(res); });
    server.Get("/announced", [&](const httplib::Request&, httplib::Response& res) { announced.Serve(res); });
    server.Get("/fits", [&](const httplib::Request&, httplib::Response& res) { atTheLimit.Serve(res); });

    for (const auto* body : {&chunked, &announced}) {
        auto r = OnWorker(server.Url(body == &chunked ? "/chunked" : "/announced"), 10000);
        // The status line arrived before the body was given up, so the code remains 200 while body
        // and byte count are cleared.
        EXPECT_EQ(r.code, 200);
        EXPECT_EQ(r.error, "Response larger than 8388608 bytes.");
        EXPECT_TRUE(r.body.empty());
        EXPECT_EQ(r.bytes, 0);
        // The server may have sent more than the client read, because data sits in socket buffers.
        // The bound is therefore well above 8 MiB, yet far below the full 400 MiB.
        EXPECT_LT(body->SentBytes(), 64 * MiB);  // reading stopped near the limit
    }
    auto fits = OnWorker(server.Url("/fits"), 10000);
    EXPECT_EQ(fits.error, "");
    EXPECT_EQ(fits.bytes, 8 * 1024 * 1024);

    // A smaller limit of the caller's own.
    auto small = PexorHttpClientClass::Get(server.Url("/fits"), "", "", 10000, 1000);
    // The last argument of the direct call set the limit to 1000 bytes, so the 8 MiB body that
    // passed above is now refused.
    EXPECT_EQ(small->GetField("error")->value.AsString(), "Response larger than 1000 bytes.");
}

TEST_F(PexorHttpClient, HttpsTrustsOnlyTheSystemAndTheExtraAuthority) {
    Pexor::Tests::TestCertificates certs;
    LoopbackHttpServer secure(certs);
    secure.Get("/ok",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });

    auto untrusted = OnWorker(secure.Url("/ok"), 5000);
    EXPECT_EQ(untrusted.code, 0);
    EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;
    // The certificate is rejected during the TLS handshake, before any HTTP request is sent.
    EXPECT_EQ(secure.RequestCount(), 0u);

    // Only the trust setting changes between the two calls, so the second result shows that it
    // takes effect for the next request with the same server.
    Engine::TlsTrust::SetExtraCaFile(certs.caFile());
    auto trusted = OnWorker(secure.Url("/ok"), 5000);
    EXPECT_EQ(trusted.code, 200) << trusted.error;
    EXPECT_EQ(trusted.body, "ok");
}

TEST_F(PexorHttpClient, BadArgumentsThrowAsTheJavaSideWould) {
    auto cls = JavaBridge::FindClass("com.pexor.net.PexorHttpClient");
    try {
        // Called without OnWorker because a worker would turn the exception into a faulted task,
        // and the catch block here would never see it.
        cls.CallStaticObject("get", server.Url("/busy"), "application/json", "ua", std::int32_t{-1});
        ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.IllegalArgumentException");
    }
    try {
        cls.CallStaticObject("get", nullptr, "application/json", "ua", std::int32_t{1000});
        ADD_FAILURE() << "no exception";
    } catch (const JavaException& e) {
        EXPECT_EQ(e.javaClass(), "java.lang.NullPointerException");
    }
    // Both calls were rejected before any request went out.
    EXPECT_EQ(server.RequestCount(), 0u);
}

}  // namespace
