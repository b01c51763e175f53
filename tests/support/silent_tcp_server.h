#pragma once
// A TCP server on 127.0.0.1 at an ephemeral port that accepts connections,
// keeps the bytes it is sent and never answers. It tells whether a request arrived
// and whether the client then closed its connection, so tests can show that
// a time-out or an abort really ends the exchange. Stops by itself.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Pexor::Tests {

class SilentTcpServer {
public:
    SilentTcpServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_listener < 0) throw std::runtime_error("cannot open a socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(_listener, 8) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(_listener);
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~SilentTcpServer() {
        _stop = true;
        if (_thread.joinable()) _thread.join();
        ::close(_listener);
    }
    SilentTcpServer(const SilentTcpServer&) = delete;
    SilentTcpServer& operator=(const SilentTcpServer&) = delete;

    int port() const { return _port; }
    std::string Url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    bool RequestReceived() const { return _received.load(); }  // some bytes arrived
    // Every byte received so far, from all connections, as it came over the wire.
    std::string Received() const {
        std::lock_guard lock(_mutex);
        return _bytes;
    }
    bool PeerClosed() const { return _closed.load(); }  // a client closed after connecting

    // Bounded real-time waits.
    bool WaitForRequest(double maxSeconds = 5.0) const { return WaitFor(_received, maxSeconds); }
    bool WaitForPeerClose(double maxSeconds = 5.0) const { return WaitFor(_closed, maxSeconds); }

private:
    static bool WaitFor(const std::atomic<bool>& flag, double maxSeconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (!flag.load()) {
            if (std::chrono::steady_clock::now() >= until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    void Serve() {
        std::vector<int> clients;
        while (!_stop) {
            std::vector<pollfd> fds{{_listener, POLLIN, 0}};
            for (int c : clients) fds.push_back({c, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                int c = ::accept(_listener, nullptr, nullptr);
                if (c >= 0) clients.push_back(c);
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[4096];
                ssize_t n = ::recv(fds[i].fd, buffer, sizeof(buffer), 0);
                if (n > 0) {
                    {
                        std::lock_guard lock(_mutex);
                        _bytes.append(buffer, static_cast<std::size_t>(n));
                    }
                    _received = true;
                } else {
                    _closed = true;
                    ::close(fds[i].fd);
                    std::erase(clients, fds[i].fd);
                }
            }
        }
        for (int c : clients) ::close(c);
    }

    int _listener = -1;
    int _port = 0;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    std::atomic<bool> _received{false};
    std::atomic<bool> _closed{false};
    mutable std::mutex _mutex;
    std::string _bytes;
};

}  // namespace Pexor::Tests
