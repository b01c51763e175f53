// The request log of the route provider. A key planted anywhere in the
// request's URL and body and the response's error and body, as often as the
// input likes, never appears in a log line: not whole and not in part (no
// piece of it of eight characters or more).
//
// Input: URL, request body, response error and response body, in which every
// byte 0x01 stands for the key, then the response's code and result.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/web_request.h"
#include "fuzz/support/fuzz_support.h"
#include "src/routing/pexor_api_logger.h"

namespace {
using Engine::WebRequest;
using Pexor::Features::Routes::PexorApiLogger;

const std::string Key = "AIzaSyFuzzPlantedKey0123456789-_abcdefgh";
constexpr std::size_t LeastLeak = 8;
constexpr char Marker = '\x01';

WebRequest::TransportResponse g_response;

// Pieces of four are broken, not only of eight: an escaped control character
// ("\x04", "\u0095") ends in hex digits, which the key has too, so a shorter
// piece of the input's own could grow into one of eight in the line.
constexpr std::size_t BrokenPiece = 4;

// The input's own text, with every piece of the key that it happens to hold
// broken up (so that only the planted key can leak), and the key planted at
// each marker.

std::string Plant(std::string text) {
    for (std::size_t at = 0; at + BrokenPiece <= Key.size(); ++at) {
        const std::string_view piece = std::string_view(Key).substr(at, BrokenPiece);
        for (std::size_t found = text.find(piece); found != std::string::npos; found = text.find(piece, found))
            text[found] = '#';
    }
    std::string planted;
    for (char c : text) {
        if (c == Marker)
            planted += Key;
        else
            planted += c;
    }
    return planted;
}

void CheckNoLeak(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        for (std::size_t at = 0; at + LeastLeak <= Key.size(); ++at)
            if (line.find(std::string_view(Key).substr(at, LeastLeak)) != std::string::npos) {
                std::fprintf(stderr, "log line: ");
                std::fwrite(line.data(), 1, line.size(), stderr);
                std::fprintf(stderr, "\n");
                FUZZ_CHECK(false, "a log line holds part of the key");
            }
}

bool IsFileUrl(std::string_view url) {
    constexpr std::string_view file = "file://";
    return url.size() >= file.size() && std::equal(file.begin(), file.end(), url.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Pexor::Fuzz::SetUpEnvironment();
    // Every request of this process is answered here; none reaches the network.
    WebRequest::SetTransport([](const WebRequest::TransportRequest&) { return std::optional(g_response); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FUZZ_CHECK(WebRequest::HasTransport(), "the in-memory transport is gone");
    FuzzedDataProvider input(data, size);
    const int code = input.ConsumeIntegralInRange(0, 599);
    const auto result = static_cast<WebRequest::Result>(input.ConsumeIntegralInRange(1, 4));
    const std::string url = Plant(input.ConsumeRandomLengthString(400));
    const std::string body = Plant(input.ConsumeRandomLengthString(2000));
    g_response = {};
    g_response.code = code;
    g_response.result = result;
    g_response.error = Plant(input.ConsumeRandomLengthString(400));
    g_response.body = Plant(input.ConsumeRemainingBytesAsString());

    const std::vector<std::string> secrets = {Key};
    Engine::LogCapture log;
    auto request = body.empty() ? WebRequest::Get(url) : WebRequest::Post(url, body);
    PexorApiLogger::LogRequest(&request, "Google computeRoutes", body, secrets);
    // A file URL would read this machine's files; such a request is logged unsent.
    if (!IsFileUrl(url)) {
        request.Send();
        for (int frame = 0; frame < 8 && !request.isDone(); ++frame) Engine::Runtime::Step(0.01);
        FUZZ_CHECK(request.isDone(), "a request answered in memory never finished");
    }
    PexorApiLogger::LogResponse(&request, "Google computeRoutes", true, secrets);
    CheckNoLeak(log.Lines());
    return 0;
}
