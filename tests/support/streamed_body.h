#pragma once
// A response body for LoopbackHttpServer that is streamed in pieces and never
// built in memory: `total` bytes, announced with a Content-Length or sent
// chunked without one. It counts the bytes the server could hand to its
// socket, so a test can show that a client stopped reading early: the count
// stays near the client's limit plus what the socket buffers hold. Streaming
// ends when the client goes (the write fails) or the total is sent.
//
//     Pexor::Tests::StreamedBody huge(400 * MiB, StreamedBody::Length::Chunked);
//     server.Get("/huge", [&](const auto&, auto& res) { huge.Serve(res); });

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "support/loopback_http_server.h"

namespace Pexor::Tests {

inline constexpr std::size_t MiB = 1024 * 1024;

class StreamedBody {
public:
    enum class Length { Announced, Chunked };

    StreamedBody(std::size_t total, Length length) : _total(total), _length(length) {}

    void Serve(httplib::Response& res, const std::string& type = "application/octet-stream") const {
        auto sent = _sent;
        const std::size_t total = _total;
        if (_length == Length::Announced) {
            res.set_content_provider(total, type,
                                     [sent](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                         return Write(sink, std::min(length, Piece), *sent);
                                     });
        } else {
            res.set_chunked_content_provider(type,
                                             [sent, total](std::size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= total) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return Write(sink, std::min(total - offset, Piece), *sent);
                                             });
        }
    }

    // Bytes handed to the socket so far, over every response served.
    std::size_t SentBytes() const { return _sent->load(); }

private:
    static constexpr std::size_t Piece = 64 * 1024;

    static bool Write(httplib::DataSink& sink, std::size_t n, std::atomic<std::size_t>& sent) {
        static const std::string piece(Piece, 'x');
        if (!sink.write(piece.data(), n)) return false;
        sent += n;
        return true;
    }

    std::size_t _total;
    Length _length;
    std::shared_ptr<std::atomic<std::size_t>> _sent = std::make_shared<std::atomic<std::size_t>>(0);
};

}  // namespace Pexor::Tests
