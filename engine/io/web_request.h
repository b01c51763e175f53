#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Engine {

// One HTTP request (GET or POST) with a buffered download, or a read of a
// local file through a "file://" URL (the streaming assets).
//
// The network work is done by libcurl's multi interface, polled once a frame
// on the main thread by the frame loop, so a request completes at the earliest
// in the frame after Send. A routine waits for it with `co_await request.Send()`
// (or WaitUntil on isDone). Destroying the request (for instance by stopping
// the routine that holds it) aborts it and closes its connection; nothing of it
// runs afterwards. TLS verification is always on (see TlsTrust); only http and
// https are spoken, also when following redirects.
//
// Main thread only.
class WebRequest {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };
    // "InProgress", "Success", "ConnectionError", "ProtocolError", "DataProcessingError".
    static const char* ResultName(Result result);

    using Header = std::pair<std::string, std::string>;

    static WebRequest Get(std::string url);
    // The body is sent as it is, without a Content-Type unless one is set.
    static WebRequest Post(std::string url, std::string body);

    WebRequest();  // an empty request that is never sent
    ~WebRequest();
    WebRequest(WebRequest&& other) noexcept;
    WebRequest& operator=(WebRequest&& other) noexcept;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    const std::string& method() const;
    const std::string& url() const;
    const std::string& uploadBody() const;

    // Settings, before Send (std::logic_error afterwards). A header set twice
    // (names compared without letter case) keeps its first place and takes the
    // new value; an empty value is sent as an empty header. A name that is no
    // HTTP token or a value holding CR, LF or NUL throws std::invalid_argument.
    void SetRequestHeader(const std::string& name, const std::string& value);
    std::optional<std::string> GetRequestHeader(const std::string& name) const;
    const std::vector<Header>& requestHeaders() const;
    // Whole seconds for the whole request; 0 (the default) or less: none.
    void SetTimeout(int seconds);
    int timeout() const;
    // Redirects followed at most (default 32). With 0 (or less) a redirect is
    // not followed and the request fails with a ConnectionError.
    void SetRedirectLimit(int limit);
    int redirectLimit() const;
    // The most bytes of response body the request keeps; 0 (the default): no
    // limit. A response whose Content-Length is larger is refused at once, and
    // reading stops as soon as the body grows past the limit; either way the
    // request fails as a DataProcessingError with the error
    // "Response larger than N bytes." (N the limit) and keeps no body. Also
    // holds for "file://" reads and the in-memory transport.
    void SetMaxResponseBytes(std::size_t bytes);
    std::size_t maxResponseBytes() const;
    // "Response larger than N bytes."
    static std::string ResponseTooLargeError(std::size_t limit);

    // Resumes the awaiting routine once the request is done.
    struct State;
    struct Awaiter {
        std::weak_ptr<State> state;
        bool await_ready() const;
        void await_suspend(std::coroutine_handle<> handle) const;
        void await_resume() const noexcept {}
    };
    // Starts the request (once; later calls only return the awaiter).
    Awaiter Send();
    // Ends a request in flight as a ConnectionError "Request aborted".
    void Abort();

    bool isSent() const;
    bool isDone() const;
    Result result() const;
    long long responseCode() const;    // 0 without a response
    const std::string& error() const;  // "" on success
    std::string text() const;          // the body as UTF-8 text, a leading byte-order mark dropped
    const std::vector<std::uint8_t>& data() const;
    std::size_t downloadedBytes() const;
    // Headers of the final response. Lookup ignores letter case; repeated
    // headers are joined with ", ".
    std::optional<std::string> GetResponseHeader(const std::string& name) const;
    const std::vector<Header>& responseHeaders() const;

    // Process settings.

    // Extra trusted certificate authority for HTTPS (TlsTrust::SetExtraCaFile).
    static void SetExtraCaFile(std::string path);
    static std::string ExtraCaFile();

    // An in-memory stand-in for the network, for unit tests: while set, every
    // http(s) request goes to the handler when it is sent, and its answer is
    // delivered in the next frame. No answer (nullopt) leaves the request
    // waiting; with a time-out it then fails as a time-out once that many
    // seconds of unscaled time have passed. "file://" URLs still read files.
    // The runtime's reset removes the handler.
    struct TransportRequest {
        std::string method;
        std::string url;
        std::vector<Header> headers;
        std::string body;
        int timeoutSeconds = 0;
        int redirectLimit = 32;
        std::size_t maxResponseBytes = 0;
    };
    struct TransportResponse {
        // A result other than Success is taken as it is; with Success a code
        // of 400 or more makes a ProtocolError.
        Result result = Result::Success;
        long long code = 200;
        std::string error;
        std::string body;
        std::vector<Header> headers;
    };
    using Transport = std::function<std::optional<TransportResponse>(const TransportRequest&)>;
    static void SetTransport(Transport transport);  // empty: the network
    static bool HasTransport();

    // How long one frame's poll may wait for network activity while requests
    // are in flight (default 1 ms), so a frame loop running much faster than
    // real time still lets loopback answers arrive. 0: never wait.
    static void SetPollWaitMilliseconds(int milliseconds);

    // Requests sent and not yet done (for tests).
    static std::size_t InFlightCount();

private:
    WebRequest(std::string method, std::string url, std::string body);
    std::shared_ptr<State> _state;
};

}  // namespace Engine
