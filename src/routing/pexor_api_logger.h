#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/io/web_request.h"

namespace Pexor::Features::Routes {

// Writes one log line for every HTTP request that the route provider sends
// through the engine's web request, one for its response, and once per run
// (until the runtime resets) a line on the device's network situation. Secret
// query values are masked, bodies are cut to a one-line preview, headers are
// never written. The callers may name further secrets (the API key, the
// certificate digest) that are masked wherever they appear in a line.
// Main thread only; never lets an error escape.
class PexorApiLogger {
public:
    static constexpr int MaxPreviewLength = 900;

    // The request line; no body line part for none or a blank body.
    static void LogRequest(const Engine::WebRequest* request, std::string_view label,
                           std::optional<std::string_view> body, std::span<const std::string> secrets = {});
    // The response line, with the downloaded text when includeBody is set.
    static void LogResponse(const Engine::WebRequest* request, std::string_view label, bool includeBody,
                            std::span<const std::string> secrets = {});

    static std::string FormatLabel(std::string_view label);  // "API" for blank
    static void LogNetworkContextOnce();
    static std::string FormatMethod(const Engine::WebRequest* request);  // "REQUEST" without one
    static std::string FormatError(std::string_view error);              // "-" for blank
    // The body as one line: line breaks made spaces, trimmed, the secrets
    // masked, then cut after MaxPreviewLength characters with "..." (no part
    // of a secret is left at the cut); "-" for blank.
    static std::string Preview(std::string_view value, std::span<const std::string> secrets = {});
    static std::string SanitizeUrl(std::string_view url);  // "<empty>" for blank
    static bool IsSecretQueryKey(std::string_view key);

    PexorApiLogger() = delete;
};

}  // namespace Pexor::Features::Routes
