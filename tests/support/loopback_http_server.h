#pragma once
// An HTTP or HTTPS server on 127.0.0.1 at an ephemeral port, for tests of the
// network paths. Routes added through Get/Post record every request they
// receive; Hang adds a route that never answers until the server stops. The
// server starts with Start (or the first Url) and stops by itself when it is
// destroyed; every wait inside it is bounded.
//
//     Pexor::Tests::LoopbackHttpServer server;             // HTTP
//     server.Get("/route", [](const auto&, auto& res) { res.set_content("{}", "application/json"); });
//     auto request = Engine::WebRequest::Get(server.Url("/route"));

#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/test_tls.h"

namespace Pexor::Tests {

struct RecordedRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // the raw query after "?", "" without one
    httplib::Headers headers;
    std::string body;

    // The value of a header (names without letter case), "" when missing.
    std::string Header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
    bool HasHeader(const std::string& name) const { return headers.find(name) != headers.end(); }
};

class LoopbackHttpServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    // HTTP.
    LoopbackHttpServer() : _server(std::make_unique<httplib::Server>()), _https(false) { Configure(); }
    // HTTPS with the server certificate of `certificates`.
    explicit LoopbackHttpServer(const TestCertificates& certificates)
        : _server(std::make_unique<httplib::SSLServer>(certificates.certFile().c_str(),
                                                       certificates.keyFile().c_str())),
          _https(true) {
        if (!_server->is_valid()) throw std::runtime_error("the HTTPS test server has no usable certificate");
        Configure();
    }
    ~LoopbackHttpServer() { Stop(); }
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    void Get(const std::string& pattern, Handler handler) {
        _server->Get(pattern, Recording(std::move(handler)));
    }
    void Post(const std::string& pattern, Handler handler) {
        _server->Post(pattern, Recording(std::move(handler)));
    }
    // A GET route that receives the request and never answers while the server runs.
    void Hang(const std::string& pattern) {
        _server->Get(pattern, Recording([this](const httplib::Request&, httplib::Response&) {
                         std::unique_lock lock(_mutex);
                         _hangCv.wait_for(lock, std::chrono::seconds(20), [&] { return _stopping; });
                     }));
    }
    // The underlying server, for anything else.
    httplib::Server& server() { return *_server; }

    // Starts once; after Stop the URL stays the same and is refused.
    void Start() {
        if (_started) return;
        _started = true;
        _port = _server->bind_to_any_port("127.0.0.1");
        if (_port <= 0) throw std::runtime_error("the test server cannot bind to 127.0.0.1");
        _thread = std::thread([this] { _server->listen_after_bind(); });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!_server->is_running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Stop() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _hangCv.notify_all();
        if (_thread.joinable()) {
            _server->stop();
            _thread.join();
        }
    }

    int port() {
        Start();
        return _port;
    }
    // "http://127.0.0.1:<port>" (or https) followed by `pathAndQuery`.
    std::string Url(const std::string& pathAndQuery = "/") {
        Start();
        return std::string(_https ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port) +
               pathAndQuery;
    }

    std::vector<RecordedRequest> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::size_t RequestCount() const {
        std::lock_guard lock(_mutex);
        return _requests.size();
    }
    // Waits (real time, bounded) until at least `count` requests arrived.
    bool WaitForRequests(std::size_t count, double maxSeconds = 5.0) const {
        std::unique_lock lock(_mutex);
        return _requestCv.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                                   [&] { return _requests.size() >= count; });
    }

private:
    void Configure() {
        // One request per connection and short socket waits, so stopping never
        // waits on an idle kept-alive connection.
        _server->set_keep_alive_max_count(1);
        _server->set_keep_alive_timeout(1);
        _server->set_read_timeout(2, 0);
        _server->set_write_timeout(2, 0);
    }

    Handler Recording(Handler handler) {
        return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(_mutex);
                RecordedRequest r;
                r.method = req.method;
                r.path = req.path;
                auto q = req.target.find('?');
                r.query = q == std::string::npos ? std::string() : req.target.substr(q + 1);
                r.headers = req.headers;
                r.body = req.body;
                _requests.push_back(std::move(r));
            }
            _requestCv.notify_all();
            handler(req, res);
        };
    }

    std::unique_ptr<httplib::Server> _server;
    bool _https;
    int _port = 0;
    bool _started = false;
    std::thread _thread;
    mutable std::mutex _mutex;
    mutable std::condition_variable _requestCv;
    std::condition_variable _hangCv;
    std::vector<RecordedRequest> _requests;
    bool _stopping = false;
};

}  // namespace Pexor::Tests
