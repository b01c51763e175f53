/*
 * Turns web requests and their responses into single log lines with secrets masked. Both entry
 * points assemble a line from small formatters, mask the named secrets across the whole of it,
 * then escape control characters. URLs pass through their own masking first, which needs no list
 * of secrets, and bodies through a preview that masks before it shortens. The one piece of shared
 * state is the flag for the network line, which the first logged request sets and a runtime reset
 * clears.
 */
#include "src/routing/pexor_api_logger.h"

#include <exception>
#include <vector>

#include "engine/core/control_characters.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/device/permissions.h"
#include "engine/io/app_info.h"
#include "src/routing/provider_text.h"

namespace Pexor::Features::Routes {

namespace {

constexpr const char* Prefix = "[Pexor API] ";

// Whether the network context line was written in this run. A run ends with
// the runtime's reset (tests, shutdown): the next request describes the
// network again.
bool g_networkContextLogged = false;
// Nothing reads the token, hence the attribute; it is held for the whole program.
[[maybe_unused]] const Engine::EventToken g_resetSubscription =
    Engine::Runtime::Resetting().Subscribe([] { g_networkContextLogged = false; });

}  // namespace

void PexorApiLogger::LogRequest(const Engine::WebRequest* request, std::string_view label,
                                std::optional<std::string_view> body, std::span<const std::string> secrets) {
    // A failure while building the line ends as a warning, so that logging does not break off the
    // request being logged.
    try {
        // Comes before the null test, so even a null request brings out the network line.
        LogNetworkContextOnce();
        if (request == nullptr) {
            Engine::Log::Warning(std::string(Prefix) + "Request " + FormatLabel(label) +
                                 ": request is null.");
            return;
        }
        std::string line = std::string(Prefix) + "Request " + FormatLabel(label) + ": " +
                           FormatMethod(request) + " " + SanitizeUrl(request->url());
        // The body is masked here on its own because it is shortened here; the pass over the whole
        // line below also covers the label and the URL.
        if (body && !ProviderText::IsBlank(*body)) line += " Body=" + Preview(*body, secrets);
        // Masking has to come before escaping: a secret that contains a control character would no
        // longer match its escaped form.
        Engine::Log::Info(
            Engine::EscapeControlCharacters(ProviderText::RedactSecrets(std::move(line), secrets)));
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string(Prefix) + "Request log failed: " + e.what());
    }
}

void PexorApiLogger::LogResponse(const Engine::WebRequest* request, std::string_view label, bool includeBody,
                                 std::span<const std::string> secrets) {
    try {
        if (request == nullptr) {
            Engine::Log::Warning(std::string(Prefix) + "Response " + FormatLabel(label) +
                                 ": request is null.");
            return;
        }
        std::string line = std::string(Prefix) + "Response " + FormatLabel(label) +
                           ": Code=" + std::to_string(request->responseCode()) +
                           " Result=" + Engine::WebRequest::ResultName(request->result()) +
                           " Error=" + FormatError(request->error());
        // The downloaded text is fetched only when asked for, and a blank one adds no body part.
        if (includeBody) {
            const std::string text = request->text();
            if (!ProviderText::IsBlank(text)) line += " Body=" + Preview(text, secrets);
        }
        line += " Url=" + SanitizeUrl(request->url());
        // The URL, the error and the body come from outside: no control character may split the line.
        line = Engine::EscapeControlCharacters(ProviderText::RedactSecrets(std::move(line), secrets));
        // The level follows the request's result, not the status code printed in the line.
        if (request->result() == Engine::WebRequest::Result::Success)
            Engine::Log::Info(line);
        else
            Engine::Log::Warning(line);
    } catch (const std::exception& e) {
        Engine::Log::Warning(std::string(Prefix) + "Response log failed: " + e.what());
    }
}

std::string PexorApiLogger::FormatLabel(std::string_view label) {
    return ProviderText::IsBlank(label) ? std::string("API") : std::string(label);
}

void PexorApiLogger::LogNetworkContextOnce() {
    if (g_networkContextLogged) return;
    // Set before the line is put together, so a failure in doing so is not repeated with every
    // request.
    g_networkContextLogged = true;
    const bool internet = Engine::Device::Permissions::IsGranted(Engine::Device::Permissions::Internet);
    Engine::Log::Info(std::string(Prefix) + "Network context: Reachability=" +
                      Engine::NetworkReachabilityName(Engine::AppInfo::InternetReachability()) +
                      " Platform=" + Engine::AppInfo::Platform() + " InternetPermission=" +
                      (internet ? "granted" : "missing") + " OS=" + Engine::AppInfo::OperatingSystem());
}

std::string PexorApiLogger::FormatMethod(const Engine::WebRequest* request) {
    if (request == nullptr || ProviderText::IsBlank(request->method())) return "REQUEST";
    return request->method();
}

std::string PexorApiLogger::FormatError(std::string_view error) {
    return ProviderText::IsBlank(error) ? std::string("-") : std::string(error);
}

std::string PexorApiLogger::Preview(std::string_view value, std::span<const std::string> secrets) {
    if (ProviderText::IsBlank(value)) return "-";
    std::string flat(value);
    // Each break character becomes its own space, so a carriage return with a line feed leaves
    // two.
    for (char& c : flat)
        if (c == '\r' || c == '\n') c = ' ';
    flat = ProviderText::Trim(flat);
    // Masked before the cut: a secret across it would otherwise leave its start behind.
    bool cut = false;
    std::string shown = ProviderText::RedactThenCut(flat, MaxPreviewLength, secrets, cut);
    // The dots come on top of the limit: a masked text of 900 characters stays as it is, one of
    // 901 is cut and gets them.
    return cut ? shown + "..." : shown;
}

// Masks in two stages, first the user information and then the query values, and keeps the rest so
// the line still shows which call was made. For example, the query "key=1&b=2" keeps both names
// and the 2, but loses the 1.
std::string PexorApiLogger::SanitizeUrl(std::string_view url) {
    if (ProviderText::IsBlank(url)) return "<empty>";
    std::string head;
    std::string_view rest = url;

    // User information ("user:password@") before the host is a secret as well.
    if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
        const auto authorityStart = scheme + 3;
        // The host part ends at the first of these characters, so an "@" in the path or query is
        // not mistaken for user information.
        const auto authorityEnd = rest.find_first_of("/?#", authorityStart);
        const auto authority = rest.substr(authorityStart, authorityEnd == std::string_view::npos
                                                               ? std::string_view::npos
                                                               : authorityEnd - authorityStart);
        // The last "@" counts, as a password may hold one itself: in "p@q@h" the index is 3, and
        // what remains is "@h".
        if (auto at = authority.rfind('@'); at != std::string_view::npos) {
            head = std::string(rest.substr(0, authorityStart)) + ProviderText::Redacted;
            rest = rest.substr(authorityStart + at);
        }
    }

    const auto question = rest.find('?');
    // With no query, or nothing after the question mark, there are no values to mask.
    if (question == std::string_view::npos || question + 1 == rest.size()) return head + std::string(rest);
    head += std::string(rest.substr(0, question + 1));
    std::string_view query = rest.substr(question + 1);
    std::string out = head;
    std::size_t start = 0;
    while (true) {
        const auto amp = query.find('&', start);
        // Without a further "&" the part runs to the end of the URL, so a fragment after a secret
        // value is masked along with it.
        const std::string_view part =
            query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        const auto eq = part.find('=');
        // A part without "=" is all name, so a bare "token" comes out as the name, "=" and the
        // mask.
        const std::string_view name = eq == std::string_view::npos ? part : part.substr(0, eq);
        if (IsSecretQueryKey(name))
            out += std::string(name) + "=" + ProviderText::Redacted;
        else
            out += std::string(part);
        // The test follows the append, so the last part is written too, and empty parts between
        // two "&" keep their separators.
        if (amp == std::string_view::npos) break;
        out += "&";
        start = amp + 1;
    }
    return out;
}

// Whole names are compared in any letter case: "API_KEY" matches, "keyword" does not.
bool PexorApiLogger::IsSecretQueryKey(std::string_view key) {
    for (const char* secret : {"key", "api_key", "apikey", "access_token", "token"})
        if (ProviderText::EqualsIgnoreCase(key, secret)) return true;
    return false;
}

}  // namespace Pexor::Features::Routes
