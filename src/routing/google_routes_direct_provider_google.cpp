// The optional Google Routes source: credentials, the local configuration
// file, computeRouteMatrix and computeRoutes.

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/core/log.h"
#include "engine/io/app_info.h"
#include "engine/io/app_paths.h"
#include "engine/io/invariant_format.h"
#include "engine/io/json_utility.h"
#include "src/catalog/blank_text.h"
#include "src/catalog/navigation_route_projector.h"
#include "src/catalog/pexor_text.h"
#include "src/routing/compute_route_matrix_request_dto.h"
#include "src/routing/compute_routes_request_dto.h"
#include "src/routing/google_routes_direct_provider.h"
#include "src/routing/pexor_api_logger.h"
#include "src/routing/provider_text.h"
#include "src/routing/route_matrix_response_dto.h"

namespace Pexor::Features::Routes {

namespace {

using Navigation::NavigationRouteProjector;

constexpr const char* LocalConfigLabel = "Routes local config";
constexpr const char* MatrixLabel = "Google computeRouteMatrix";
constexpr const char* RoutesLabel = "Google computeRoutes";
// Both kinds of failure share this wording: UnsentRequestError fills it with code 0 and an empty
// body, BuildRequestError with the figures of the request that was sent.
constexpr const char* RequestErrorFormat = "Google {0} failed. Code={1}. Error={2}. Body={3}";

std::string Environment(const char* name) {
    // A variable that is not set comes back as an empty string, which ResolveValue passes over as
    // blank, so callers need no separate test.
    return Engine::AppInfo::GetEnvironmentVariable(name).value_or("");
}

// A local path as a "file://" URL: absolute, with the characters that a URL
// reads otherwise (escape, query, fragment) escaped.
std::string FileUrl(const std::string& path) {
    // With an error_code the call reports a failure through ec instead of throwing; the path is
    // then used as it was given.
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    const std::string plain = ec ? path : absolute.generic_string();
    std::string url = "file://";
    for (char c : plain) {
        if (c == '%')
            url += "%25";
        else if (c == '?')
            url += "%3F";
        else if (c == '#')
            url += "%23";
        else
            url += c;
    }
    return url;
}

// A request that is never sent, with the reason as its error text.
std::string UnsentRequestError(std::string_view operation, std::string_view error) {
    // The 0 stands where a sent request has its response code, and the body is empty because there
    // was no answer.
    return Engine::Invariant::Format(RequestErrorFormat, {std::string(operation), 0, std::string(error), ""});
}

}  // namespace

// Fills _localConfig from the optional file and leaves the outcome in _lastDiagnostic; a failure
// is not reported in any other way to the caller. TryResolveCredentials reads _localConfig, so it
// sees the file's values only once this routine has run to its end.
Engine::Routine GoogleRoutesDirectProvider::EnsureLocalConfigLoaded() {
    // The flag is set before the wait below, so a second call made while the file is still being
    // read returns at once, possibly with _localConfig still unset.
    if (_localConfigAttempted) co_return;
    _localConfigAttempted = true;  // asked for once per component, whatever comes of it
    // Taken before the wait and tested right after it: once the token has expired the component is
    // gone, and touching a member such as _lastDiagnostic would be an access to freed memory.
    const auto life = LifeToken();

    std::string path = (Engine::AppPaths::StreamingAssetsRoot() / LocalConfigRelativePath).generic_string();
    // A path that already holds "://" is taken as a URL and left alone; a plain one is turned into
    // a URL because the file is read through a web request.
    if (path.find("://") == std::string::npos) path = FileUrl(path);
    auto request = Engine::WebRequest::Get(path);
    request.SetTimeout(LocalConfigTimeoutSeconds);
    request.SetMaxResponseBytes(MaxResponseBytes);
    // Neither the request nor the response line carries the file's text: it holds the key.
    PexorApiLogger::LogRequest(&request, LocalConfigLabel, std::nullopt);
    co_await request.Send();
    if (life.expired()) co_return;
    PexorApiLogger::LogResponse(&request, LocalConfigLabel, false);

    const std::string notLoaded =
        "Routes local config not loaded from StreamingAssets/Pexor/routes-api.local.json. ";
    const std::string text = request.text();
    // A request that succeeds with a blank text counts as not loaded too, so the diagnostic may
    // read Result with the name of success.
    if (request.result() != Engine::WebRequest::Result::Success || ProviderText::IsBlank(text)) {
        _lastDiagnostic =
            notLoaded + Engine::Invariant::Format("Result={0}, Error={1}",
                                                  {Engine::WebRequest::ResultName(request.result()),
                                                   ProviderText::ToPlainServiceText(request.error())});
        co_return;
    }
    auto parsed = Engine::JsonUtility::FromJson<LocalConfigDto>(text);
    if (!parsed.ok()) {
        // The parser's message quotes the text it choked on, and the text holds a key: a fixed line only.
        Engine::Log::Warning("[Pexor] Routes local config is not valid JSON; it is ignored.");
        _lastDiagnostic =
            notLoaded + Engine::Invariant::Format("Result={0}, Error={1}",
                                                  {Engine::WebRequest::ResultName(request.result()),
                                                   "The file is not valid JSON."});
        co_return;
    }
    // The earlier returns leave _localConfig unset, so it holds either nothing or the result of a
    // parse that succeeded.
    _localConfig = std::move(*parsed.value);
    _lastDiagnostic = "Routes local config loaded.";
}

// Picks each value by the same order: the component's own field, then the local file, then the
// environment variable. Only the key is required; a blank certificate is accepted and
// CreatePostRequest then leaves its header out. On failure the error is set and the credentials
// are reset, on success the error is cleared.
bool GoogleRoutesDirectProvider::TryResolveCredentials(RuntimeCredentials& credentials,
                                                       std::string& error) const {
    // When no file was loaded, a default LocalConfigDto stands in, so the lines below work the
    // same with and without the file.
    const LocalConfigDto local = _localConfig.value_or(LocalConfigDto{});
    const std::string application = Engine::AppInfo::Identifier();
    // The running application's own identifier is the last resort, so the package name needs no
    // setting of its own in the usual case.
    const std::string package = ResolveValue(androidPackageName, local.androidPackageName,
                                             Environment("PEXOR_ROUTES_ANDROID_PACKAGE"), application);
    // Resolved as the other platforms would, and not used here.
    [[maybe_unused]] const std::string iosBundle =
        ResolveValue(iosBundleIdentifier, local.iosBundleIdentifier,
                     Environment("PEXOR_ROUTES_IOS_BUNDLE_ID"), application);
    [[maybe_unused]] const std::string editorKey =
        ResolveValue(editorApiKey, local.editorApiKey, Environment("PEXOR_ROUTES_API_KEY_EDITOR"), "");
    const std::string key =
        ResolveValue(androidApiKey, local.androidApiKey, Environment("PEXOR_ROUTES_API_KEY_ANDROID"), "");
    const std::string certificate = ResolveValue(androidSigningCertSha1, local.androidSigningCertSha1,
                                                 Environment("PEXOR_ROUTES_ANDROID_CERT_SHA1"), "");
    if (ProviderText::IsBlank(key)) {
        error = "Optional Google Routes Android key is not configured.";
        // The caller's object is overwritten, so values left in it by an earlier call cannot be
        // used by mistake after a false return.
        credentials = RuntimeCredentials();
        return false;
    }
    // The iOS bundle id stays empty, so its header is never sent from here.
    credentials = RuntimeCredentials(key, package, certificate, "");
    error.clear();
    return true;
}

// Returns the first value that is not blank, trimmed; the fallback is handed back as it is,
// without trimming. For example, "  ", " abc " and "x" give "abc", and three blank values with the
// fallback "app" give "app".
std::string GoogleRoutesDirectProvider::ResolveValue(std::string_view primary, std::string_view secondary,
                                                     std::string_view tertiary,
                                                     std::optional<std::string_view> fallback) {
    // The views may point into temporaries of the caller, such as the string made by Environment.
    // Those live until the call has ended, and the result is a string of its own, so nothing
    // returned refers to them.
    for (std::string_view value : {primary, secondary, tertiary})
        if (!ProviderText::IsBlank(value)) return ProviderText::Trim(value);
    return fallback ? std::string(*fallback) : std::string();
}

// Posts one request for all the candidates and hands the elements of the answer to onSuccess. The
// parameters are taken by value because the coroutine still needs them after the wait, when the
// caller's own objects may be gone. At most one of the two callbacks is called, and neither if the
// component has gone in the meantime.
Engine::Routine GoogleRoutesDirectProvider::SendRouteMatrixRequest(NavigationRouteRequest request,
                                                                   RuntimeCredentials credentials,
                                                                   MatrixSuccessCallback onSuccess,
                                                                   ErrorCallback onError) {
    const auto life = LifeToken();
    // The lambda refers to onError in this coroutine's frame, which lives as long as the lambda
    // does, so it can still be used after the wait.
    auto fail = [&onError](const std::string& error) {
        if (onError) onError(error);
    };
    // Collected before anything is logged: the same list goes to the request line, the response
    // line and the error text, so that the credentials are masked in each of them.
    const auto secrets = SecretsOf(credentials);
    if (!ProviderText::StartsWithIgnoreCase(googleRouteMatrixUrl, "https://")) {
        fail(UnsentRequestError("computeRouteMatrix", "Only an HTTPS URL may carry the API key."));
        co_return;
    }
    const std::string body = BuildRouteMatrixRequestJson(request);
    // Declared outside the try block because it is needed after it. The block covers just the
    // building of the request, where a header value that is not allowed shows itself as
    // std::invalid_argument.
    Engine::WebRequest web;
    try {
        web = CreatePostRequest(googleRouteMatrixUrl, body, credentials, RouteMatrixFieldMask);
    } catch (const std::invalid_argument&) {
        fail(UnsentRequestError("computeRouteMatrix", "A credential is not a valid header value."));
        co_return;
    }
    PexorApiLogger::LogRequest(&web, MatrixLabel, body, secrets);
    co_await web.Send();
    if (life.expired()) co_return;
    PexorApiLogger::LogResponse(&web, MatrixLabel, true, secrets);

    if (web.result() != Engine::WebRequest::Result::Success) {
        fail(BuildRequestError("computeRouteMatrix", web, secrets));
        co_return;
    }
    const std::string text = web.text();
    // A blank answer is an error here, unlike in SendComputeRoutesRequest, where it means that
    // there is no route.
    if (ProviderText::IsBlank(text)) {
        fail("Google Route Matrix response is empty.");
        co_return;
    }
    // The answer is a bare JSON array; the reader wants an object around it.
    // Only a text that is JSON by itself goes in, or one such as "[], ..."
    // would add to that object or close it early.
    const std::string wrapped = nlohmann::json::accept(text) ? "{\"elements\":" + text + "}" : "";
    // An answer of "[]" arrives here as {"elements":[]}, an object with an empty list, and so is
    // not mistaken for a broken answer.
    auto parsed = Engine::JsonUtility::FromJson<RouteMatrixResponseDto>(wrapped);
    if (!parsed.ok()) {
        fail("Google Route Matrix response is not valid JSON.");
        co_return;
    }
    // The elements go on as they came, with their own status and condition; SelectBestCandidate is
    // where the unusable ones are dropped.
    if (onSuccess) onSuccess(std::move(parsed.value->elements));
}

// Asks for the full route to one candidate, after the matrix has been used to choose it. It
// follows the same pattern as SendRouteMatrixRequest, with the parameters held by value across the
// wait and at most one callback called. The result given to onSuccess is optional and may be
// empty.
Engine::Routine GoogleRoutesDirectProvider::SendComputeRoutesRequest(NavigationRouteRequest request,
                                                                     RuntimeCredentials credentials,
                                                                     RouteMatrixCandidate bestCandidate,
                                                                     RoutesSuccessCallback onSuccess,
                                                                     ErrorCallback onError) {
    const auto life = LifeToken();
    auto fail = [&onError](const std::string& error) {
        if (onError) onError(error);
    };
    const auto secrets = SecretsOf(credentials);
    // The point is dereferenced below to build the body, so a candidate without one has to stop
    // here.
    if (!bestCandidate.point()) {
        fail(UnsentRequestError("computeRoutes", "No point to route to."));
        co_return;
    }
    if (!ProviderText::StartsWithIgnoreCase(googleComputeRoutesUrl, "https://")) {
        fail(UnsentRequestError("computeRoutes", "Only an HTTPS URL may carry the API key."));
        co_return;
    }
    const std::string body = BuildComputeRoutesRequestJson(request, *bestCandidate.point());
    Engine::WebRequest web;
    try {
        web = CreatePostRequest(googleComputeRoutesUrl, body, credentials, ComputeRoutesFieldMask);
    } catch (const std::invalid_argument&) {
        fail(UnsentRequestError("computeRoutes", "A credential is not a valid header value."));
        co_return;
    }
    PexorApiLogger::LogRequest(&web, RoutesLabel, body, secrets);
    co_await web.Send();
    if (life.expired()) co_return;
    PexorApiLogger::LogResponse(&web, RoutesLabel, true, secrets);

    if (web.result() != Engine::WebRequest::Result::Success) {
        fail(BuildRequestError("computeRoutes", web, secrets));
        co_return;
    }
    const std::string text = web.text();
    // A blank answer is passed on as success with no value, so onSuccess has to test for nullopt
    // before it reads the response.
    if (ProviderText::IsBlank(text)) {
        if (onSuccess) onSuccess(std::nullopt);
        co_return;
    }
    auto parsed = Engine::JsonUtility::FromJson<ComputeRoutesResponseDto>(text);
    if (!parsed.ok()) {
        fail("Google Routes response is not valid JSON.");
        co_return;
    }
    if (onSuccess) onSuccess(std::move(parsed.value));
}

// One origin and as many destinations as there are candidates. A null candidate still takes a
// place, with a default GeoPoint, because leaving it out would shift the indexes behind it: for A,
// null and C the destinations are 0, 1 and 2, and SelectBestCandidate later skips 1 as it finds no
// point there.
std::string GoogleRoutesDirectProvider::BuildRouteMatrixRequestJson(const NavigationRouteRequest& request) {
    ComputeRouteMatrixRequestDto dto;
    dto.origins.push_back(CreateWaypointWrapper<MatrixOriginDto>(request.origin));
    // One destination per candidate, so that an element's destinationIndex names its candidate.
    for (const auto& candidate : request.candidates)
        dto.destinations.push_back(
            CreateWaypointWrapper<MatrixDestinationDto>(candidate ? candidate->geo : Data::GeoPoint{}));
    dto.languageCode = request.locale;
    return Engine::JsonUtility::ToJson(dto);
}

// Fields of the request that are not set here keep the defaults of the DTO.
std::string GoogleRoutesDirectProvider::BuildComputeRoutesRequestJson(
    const NavigationRouteRequest& request, const Data::RoutePointDefinition& targetPoint) {
    ComputeRoutesRequestDto dto;
    dto.origin = CreateWaypoint(request.origin);
    dto.destination = CreateWaypoint(targetPoint.geo);
    dto.languageCode = request.locale;
    return Engine::JsonUtility::ToJson(dto);
}

WaypointDto GoogleRoutesDirectProvider::CreateWaypoint(const Data::GeoPoint& geo) {
    WaypointDto waypoint;
    waypoint.location.latLng.latitude = geo.latitude;
    waypoint.location.latLng.longitude = geo.longitude;
    return waypoint;
}

// Builds the POST for both Google calls, which differ in URL, body and field mask. Header values
// come from the configuration and can be refused with std::invalid_argument, which both callers
// catch; a new caller has to do the same.
Engine::WebRequest GoogleRoutesDirectProvider::CreatePostRequest(const std::string& url,
                                                                 const std::string& body,
                                                                 const RuntimeCredentials& credentials,
                                                                 const std::string& fieldMask) {
    auto request = Engine::WebRequest::Post(url, body);
    request.SetRequestHeader("Content-Type", "application/json");
    request.SetRequestHeader("X-Goog-Api-Key", credentials.apiKey());
    // The field mask tells the service which fields to return. The Routes API requires one, and a
    // field that is not named in it is missing from the answer, so a new field read from a
    // response DTO has to be added to the mask too.
    request.SetRequestHeader("X-Goog-FieldMask", fieldMask);
    request.SetTimeout(GoogleRequestTimeoutSeconds);
    request.SetMaxResponseBytes(MaxResponseBytes);
    // The API never redirects; a redirect would carry the key's header on to another host.
    request.SetRedirectLimit(0);
    // A key restricted to an Android app is checked by the service against the package name and
    // the signing certificate in these two headers. A blank value sends no header at all instead
    // of an empty one.
    if (!ProviderText::IsBlank(credentials.androidPackageName()))
        request.SetRequestHeader("X-Android-Package", credentials.androidPackageName());
    if (!ProviderText::IsBlank(credentials.androidCertSha1()))
        request.SetRequestHeader("X-Android-Cert", NormalizeAndroidCertSha1(credentials.androidCertSha1()));
    if (!ProviderText::IsBlank(credentials.iosBundleId()))
        request.SetRequestHeader("X-Ios-Bundle-Identifier", credentials.iosBundleId());
    return request;
}

// Brings a digest to the bare upper-case form for the header by keeping the hexadecimal digits and
// dropping separators: "ab:cd:0f" becomes "ABCD0F". A blank value gives an empty string.
std::string GoogleRoutesDirectProvider::NormalizeAndroidCertSha1(std::string_view value) {
    std::string digits;
    if (ProviderText::IsBlank(value)) return digits;
    // The casts to unsigned char are needed because isxdigit and toupper are undefined for
    // negative values, which a plain char can hold.
    for (char c : value)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return digits;
}

// The transport's error and the answer's body both go through ToPlainServiceText with the same
// limit and the same secrets, since either could repeat something that was sent.
std::string GoogleRoutesDirectProvider::BuildRequestError(std::string_view operation,
                                                          const Engine::WebRequest& request,
                                                          std::span<const std::string> secrets) {
    const auto limit = ProviderText::MaxServiceTextLength;
    return Engine::Invariant::Format(RequestErrorFormat,
                                     {std::string(operation), request.responseCode(),
                                      ProviderText::ToPlainServiceText(request.error(), limit, secrets),
                                      ProviderText::ToPlainServiceText(request.text(), limit, secrets)});
}

// Looks for the quickest usable element and, between equal times, the shortest. The elements may
// come in any order, as destinationIndex ties each to its candidate. The result is empty when no
// element passes the tests, also when either list is empty.
std::optional<RouteMatrixCandidate> GoogleRoutesDirectProvider::SelectBestCandidate(
    std::span<const Data::PointRef> candidates, std::span<const RouteMatrixElementDto> elements) {
    std::optional<RouteMatrixCandidate> best;
    for (const auto& element : elements) {
        // The index comes from the service and is checked at both ends before it is used. The sign
        // is tested first, so a negative number does not reach the cast to an unsigned type.
        if (element.destinationIndex < 0 ||
            static_cast<std::size_t>(element.destinationIndex) >= candidates.size())
            continue;
        if (!ProviderText::EqualsIgnoreCase(element.condition, "ROUTE_EXISTS")) continue;
        // A missing status counts as success, the same as a status with code 0.
        if (element.status && element.status->code != 0) continue;
        const auto& point = candidates[static_cast<std::size_t>(element.destinationIndex)];
        // This is the place of a null candidate, for which the request carried a default position;
        // its figures mean nothing.
        if (!point) continue;

        // A time that is missing or unreadable becomes the largest float, so such an element loses
        // to one with an ordinary time. If all the usable elements lack a time, their times are
        // equal and the distance decides.
        const float seconds = ParseDurationSeconds(element.duration, std::numeric_limits<float>::max());
        RouteMatrixCandidate candidate(point, static_cast<float>(element.distanceMeters), seconds);
        if (!best) {
            best = std::move(candidate);
            continue;
        }
        // Quicker always wins, even by less than the tolerance; the distance
        // decides only between times that are the same within it.
        const float bestSeconds = best->durationSeconds();
        // The tolerance is a millionth of the longer time, 0.0006 s for 600 s. With a best of 600
        // s and 800 m, an element of 600 s and 750 m replaces it, while one of 601 s and 500 m
        // does not.
        const float scale = std::max(std::fabs(seconds), std::fabs(bestSeconds));
        const bool sameTime = std::fabs(seconds - bestSeconds) <= std::max(1e-6f * scale, 1e-9f);
        // Both comparisons are strict, so of two elements equal in time and distance the earlier
        // one stays.
        if (seconds < bestSeconds || (sameTime && candidate.distanceMeters() < best->distanceMeters()))
            best = std::move(candidate);
    }
    return best;
}

// Joins the answer of computeRoutes with the figures of the matrix candidate, which fill in where
// the route has none. Returns null when there is no route, no polyline or no point, so the caller
// has to test the result.
std::shared_ptr<Navigation::NavigationRoute> GoogleRoutesDirectProvider::BuildNavigationRoute(
    const NavigationRouteRequest& request, const RouteMatrixCandidate& candidate,
    const RouteDto* routeDto) const {
    if (routeDto == nullptr || !routeDto->polyline ||
        ProviderText::IsBlank(routeDto->polyline->encodedPolyline) || !candidate.point())
        return nullptr;
    const Data::RoutePointDefinition& point = *candidate.point();

    auto route = std::make_shared<NavigationRoute>();
    route->routeId = request.routeId;
    // A distance of 0 or less counts as not given: with 0 in the route and 820 in the candidate
    // the result is 820 m.
    route->distanceMeters = routeDto->distanceMeters > 0 ? static_cast<float>(routeDto->distanceMeters)
                                                         : candidate.distanceMeters();
    route->durationSeconds = ParseDurationSeconds(routeDto->duration, candidate.durationSeconds());
    route->encodedPolyline = routeDto->polyline->encodedPolyline;
    // The distance and duration passed here are those of the matrix, whereas the route's own
    // figures were set above from the computeRoutes answer where it had them.
    StampRequestAndTarget(*route, request, point, candidate.distanceMeters(), candidate.durationSeconds());
    route->polylinePoints = NavigationRouteProjector::DecodePolyline(route->encodedPolyline);
    route->steps = BuildSteps(*routeDto);
    route->warnings = BuildWarnings(routeDto->warnings);
    // Tested after the blank warnings have been dropped, so a list of nothing but blanks also gets
    // the standard walking text and the route has at least one warning.
    if (route->warnings.empty()) route->warnings.push_back({Data::PexorText::T("nav.walkingWarning")});
    return route;
}

// Flattens the steps of the legs into one list and keeps their order; the borders between legs are
// lost. A step that lacks an instruction or a polyline is kept with those parts empty, and one
// without a readable duration gets 0 seconds.
std::vector<Navigation::NavigationStep> GoogleRoutesDirectProvider::BuildSteps(const RouteDto& routeDto) {
    std::vector<Navigation::NavigationStep> steps;
    for (const auto& leg : routeDto.legs) {
        for (const auto& step : leg.steps) {
            Navigation::NavigationStep made;
            made.distanceMeters = static_cast<float>(step.distanceMeters);
            made.durationSeconds = ParseDurationSeconds(step.staticDuration, 0.0f);
            if (step.navigationInstruction) {
                made.instruction = step.navigationInstruction->instructions;
                made.maneuver = step.navigationInstruction->maneuver;
            }
            if (step.polyline) made.encodedPolyline = step.polyline->encodedPolyline;
            // Blank text is not decoded; the step then has no points of its own.
            if (!ProviderText::IsBlank(made.encodedPolyline))
                made.polylinePoints = NavigationRouteProjector::DecodePolyline(made.encodedPolyline);
            steps.push_back(std::move(made));
        }
    }
    return steps;
}

// Blank entries are left out rather than kept as empty lines, and BuildNavigationRoute relies on
// that when it tests whether the list is empty.
std::vector<Navigation::NavigationWarning> GoogleRoutesDirectProvider::BuildWarnings(
    std::span<const std::string> warnings) {
    std::vector<Navigation::NavigationWarning> made;
    for (const auto& warning : warnings) {
        if (ProviderText::IsBlank(warning)) continue;
        // Shown to the visitor as it came from the service: plain and short.
        made.push_back({ProviderText::ToPlainServiceText(warning)});
    }
    return made;
}

// Reads a duration such as "123.5s" and returns the fallback for whatever is not a whole, finite
// number. "90" gives 90, "12 S" gives 12 and "-3s" gives -3, as negative values are not refused;
// "12s " and "1m" give the fallback.
float GoogleRoutesDirectProvider::ParseDurationSeconds(std::string_view durationText, float fallback) {
    if (ProviderText::IsBlank(durationText)) return fallback;
    // The unit goes first, and only as the very last character: "12s " is no
    // duration. What is left is a number with white space round it and at
    // most one sign.
    std::string_view number = durationText;
    // back() needs text that is not empty, which the blank test above makes sure of.
    if (number.back() == 's' || number.back() == 'S') number.remove_suffix(1);
    number = Data::TrimWhiteSpace(number);
    // The sign is taken off by hand because from_chars accepts a leading minus but not a plus.
    const bool negative = !number.empty() && number.front() == '-';
    if (!number.empty() && (number.front() == '+' || negative)) number.remove_prefix(1);
    // The rest has to start with a digit or a point. That refuses a second sign, as in "+-5", and
    // also the words "inf" and "nan", which from_chars would read as numbers.
    if (number.empty() || !(std::isdigit(static_cast<unsigned char>(number.front())) || number.front() == '.'))
        return fallback;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number has to reach to the end of the text, so "12abc" is refused instead of being read
    // as 12. A number too large for a double, such as 1e400, comes back as an error in ec.
    if (ec != std::errc() || end != number.data() + number.size()) return fallback;
    const auto single = static_cast<float>(negative ? -value : value);
    // The second test is for values like 1e300, which are finite as a double but do not fit a
    // float.
    if (!std::isfinite(value) || !std::isfinite(single)) return fallback;
    return single;
}

// Lists the texts to be masked in logs and errors. The certificate goes in twice, as configured
// and as sent in the header, because a search for "AB:CD:EF" would not find "ABCDEF".
std::vector<std::string> GoogleRoutesDirectProvider::SecretsOf(const RuntimeCredentials& credentials) {
    // Values too short to be a key or a digest (a digest of separators only)
    // would mask ordinary text, so they are left out.
    constexpr std::size_t LeastSecretLength = 6;
    std::vector<std::string> secrets;
    for (const std::string& value : {credentials.apiKey(), credentials.androidCertSha1(),
                                     NormalizeAndroidCertSha1(credentials.androidCertSha1())})
        if (ProviderText::Trim(value).size() >= LeastSecretLength) secrets.push_back(value);
    return secrets;
}

}  // namespace Pexor::Features::Routes
