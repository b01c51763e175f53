// OSRM: the endpoints and URLs asked, and the navigation route made from an answer.

#include <gtest/gtest.h>

#include "routing/routing_test_support.h"
#include "src/routing/osrm_route_response_dto.h"

namespace {

using namespace RoutingTest;
using Pexor::Features::Routes::OpenStreetMapRouteEndpoint;
using Pexor::Features::Routes::OsrmRouteDto;
using Pexor::Features::Routes::OsrmStepDto;

// Adds nothing to ProviderTest but a suite name. TEST_F builds a new fixture for each test, so the
// provider settings that one test changes do not carry over to the next. The plain TEST cases call
// static functions and need no provider.
class OsrmRouteBuilding : public ProviderTest {};

TEST(OsrmUrl, CoordinatesAreLongitudeFirstWithAtMostSixDecimals) {
    struct Case {
        double longitude, latitude;
        std::string text;
    };
    // Rounding happens at the sixth decimal and trailing zeros are then dropped: 49.12345675
    // becomes 49.123457, and -55.0000004 becomes -55 with no decimal point left. A small negative
    // that rounds to zero must lose its sign as well, so -0.0000004 gives "0" and not "-0".
    // 89.99999949 stays below the pole because its seventh decimal is a 4.
    for (const auto& c : std::vector<Case>{{10, 10.5, "10,10.5"},
                                           {49.1082100, 55.79648, "49.10821,55.79648"},
                                           {49.12345675, -55.0000004, "49.123457,-55"},
                                           {-0.0000004, 0, "0,0"},
                                           {-179.9999995, 89.99999949, "-180,89.999999"}})
        EXPECT_EQ(GoogleRoutesDirectProvider::FormatLonLat(c.longitude, c.latitude), c.text);

    // GeoPoint takes latitude first, the URL wants longitude first, so each pair is swapped on the
    // way. The altitude of 3 leaves no trace in the URL.
    EXPECT_EQ(GoogleRoutesDirectProvider::BuildOpenStreetMapRouteUrl({55.79648, 49.10821, 3}, {55.8, 49.1, 0},
                                                                     "https://osrm.test/route/v1/foot"),
              "https://osrm.test/route/v1/foot/49.10821,55.79648;49.1,55.8"
              "?overview=full&geometries=polyline&steps=true&alternatives=false");
}

TEST_F(OsrmRouteBuilding, EndpointsAreHttpsOnlyWithoutDuplicatesAndTrailingSlashes) {
    // The bases are the addresses expected to survive, in the order they are asked. They are
    // stored without the coordinates, which the check adds with the same URL builder.
    struct Case {
        std::string primary, secondary;
        std::vector<std::string> bases;
    };
    const std::string builtIn = GoogleRoutesDirectProvider::DefaultOpenStreetMapRouteUrl;
    const std::vector<Case> cases = {
        {"https://a.test/route/v1/foot/",
         "https://b.test/route/v1/foot//",
         {"https://a.test/route/v1/foot", "https://b.test/route/v1/foot"}},
        {"https://a.test/x", "https://a.test/x/", {"https://a.test/x"}},
        {"HTTPS://a.test/x", "http://b.test/x", {"HTTPS://a.test/x"}},
        {"http://a.test/x", "http://b.test/x", {}},
        {"  ", "", {builtIn}},
        {"ftp://a.test/x", "https://b.test/x", {"https://b.test/x"}},
    };
    const GeoPoint from{55.79648, 49.10821, 0}, to{55.8, 49.1, 0};
    for (const auto& c : cases) {
        provider->openStreetMapRouteUrl = c.primary;
        provider->openStreetMapSecondaryRouteUrl = c.secondary;
        const auto endpoints = provider->BuildOpenStreetMapRouteEndpoints(from, to);
        // Stops here on a different count, because the loop below uses the same index for both
        // lists.
        ASSERT_EQ(endpoints.size(), c.bases.size()) << c.primary << " / " << c.secondary;
        for (std::size_t i = 0; i < endpoints.size(); ++i)
            EXPECT_EQ(endpoints[i].url(),
                      GoogleRoutesDirectProvider::BuildOpenStreetMapRouteUrl(from, to, c.bases[i]));
    }

    provider->openStreetMapRouteUrl = "https://a.test/x";
    provider->openStreetMapSecondaryRouteUrl = "https://b.test/x";
    // With two accepted addresses, the label and provider name follow the setting each came from,
    // not its host: a.test is called OSM-DE merely because it is the primary.
    const auto endpoints = provider->BuildOpenStreetMapRouteEndpoints(from, to);
    EXPECT_EQ(endpoints[0].label(), "OSM-DE walking HTTPS");
    EXPECT_EQ(endpoints[0].providerName(), "OpenStreetMap OSRM walking");
    EXPECT_EQ(endpoints[1].label(), "OSRM demo HTTPS");
    EXPECT_EQ(endpoints[1].providerName(), "OpenStreetMap OSRM demo");
    // Without a base address, the builder answers with the URL of the first endpoint.
    EXPECT_EQ(provider->BuildOpenStreetMapRouteUrl(from, to), endpoints[0].url());

    // A label of spaces counts as blank just like an empty one, so both texts get their general
    // names.
    const OpenStreetMapRouteEndpoint unnamed("https://x", " ", "");
    EXPECT_EQ(unnamed.label(), "OSRM endpoint");
    EXPECT_EQ(unnamed.providerName(), "OpenStreetMap OSRM");
}

TEST_F(OsrmRouteBuilding, NoEndpointMeansNoRequestAndNoResult) {
    // The platform HTTP path is switched on to show that it does not get round the HTTPS rule
    // either: both addresses below are plain http, which leaves no endpoint to ask.
    provider->useAndroidPlatformHttpForOpenStreetMap = true;
    provider->openStreetMapRouteUrl = "http://a.test/x";
    provider->openStreetMapSecondaryRouteUrl = "http://b.test/x";
    std::optional<NavigationRouteResult> result;
    provider->StartRoutine(provider->SendOpenStreetMapRouteRequest(
        MakeRequest("walk", Kremlin, {}), MakePoint("p", 1, OffsetMeters(Kremlin, 10, 10)),
        [&](const NavigationRouteResult& r) { result = r; }));
    ASSERT_TRUE(result.has_value());  // within the first step: nothing was sent
    EXPECT_EQ(result->errorMessage, "OpenStreetMap routing returned no result.");
    EXPECT_EQ(provider->LastDiagnostic(), "OpenStreetMap routing returned no result.");
    // The reason is kept in LastDiagnostic and not logged. An empty log also means that no request
    // line was written.
    EXPECT_TRUE(log.Lines().empty());

    // OpenStreetMap counts as disabled only when it is neither preferred nor allowed as a
    // fallback. The target is null here too, yet the answer is "disabled", so that check comes
    // before the one for the target.
    provider->preferOpenStreetMapRouting = false;
    provider->allowOpenStreetMapFallback = false;
    provider->StartRoutine(provider->SendOpenStreetMapRouteRequest(
        MakeRequest("walk", Kremlin, {}), nullptr, [&](const NavigationRouteResult& r) { result = r; }));
    EXPECT_EQ(result->errorMessage, "OpenStreetMap routing is disabled.");
    // One of the two switches is enough to get past the first check. The addresses are still
    // unusable, so the missing target is reported before the endpoints are considered. Each of the
    // three calls expects a different message, so a callback that did not run would leave the
    // previous text and fail.
    provider->allowOpenStreetMapFallback = true;
    provider->StartRoutine(provider->SendOpenStreetMapRouteRequest(
        MakeRequest("walk", Kremlin, {}), nullptr, [&](const NavigationRouteResult& r) { result = r; }));
    EXPECT_EQ(result->errorMessage, "OpenStreetMap routing target point is missing.");
}

TEST(OsrmInstruction, TypeAndStreetName) {
    struct Case {
        std::optional<std::string> type;
        std::string name, instruction;
    };
    // The colon appears only when both parts have text. A missing maneuver and one with an empty
    // type read the same, and a street name of spaces counts as none, so the last row gives an
    // empty instruction.
    for (const auto& c : std::vector<Case>{{"turn", "Кремлёвская улица", "turn: Кремлёвская улица"},
                                           {"depart", "", "depart"},
                                           {"", "Баумана", "Баумана"},
                                           {std::nullopt, "Баумана", "Баумана"},
                                           {"", " ", ""}}) {
        OsrmStepDto step;
        step.name = c.name;
        // The "left" is there to show that the modifier stays out of the text: no expected
        // instruction contains it.
        if (c.type) step.maneuver = Pexor::Features::Routes::OsrmManeuverDto{*c.type, "left"};
        EXPECT_EQ(GoogleRoutesDirectProvider::BuildOpenStreetMapInstruction(step), c.instruction);
    }
}

TEST_F(OsrmRouteBuilding, AnswerBecomesARouteWithItsStepsInOrder) {
    const auto target = MakePoint("spasskaya_tower", 1, OffsetMeters(Kremlin, 80, 60, 5), "Спасская башня");
    // The path is 80 m east and then 60 m north, 140 m in all. The answer claims 142.5 m, so the
    // check on the distance can tell a figure taken from the answer from one measured along the
    // path.
    const std::vector<GeoPoint> path = {Kremlin, OffsetMeters(Kremlin, 80, 0), target->geo};
    const auto json = OsrmAnswer::Route(path, 142.5, 101.7, 2).dump();
    const auto parsed = Engine::JsonUtility::FromJson<Pexor::Features::Routes::OsrmRouteResponseDto>(json);
    ASSERT_TRUE(parsed.ok());
    // The visitor's altitude of 61 differs from the target's 5, so a mix-up of the two points
    // would show.
    auto request = MakeRequest("kazan-20-kremlin", {Kremlin.latitude, Kremlin.longitude, 61}, {target});

    auto route =
        provider->BuildOpenStreetMapNavigationRoute(request, *target, &parsed.value->routes[0], "Мой OSRM");
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->providerName, "Мой OSRM");
    EXPECT_FLOAT_EQ(route->distanceMeters, 142.5f);
    EXPECT_FLOAT_EQ(route->durationSeconds, 101.7f);
    EXPECT_EQ(route->target.pointName, "Спасская башня");
    EXPECT_EQ(route->target.geo.altitude, 5.0);
    EXPECT_EQ(route->requestOrigin.altitude, 61.0);
    EXPECT_EQ(route->polylinePoints.size(), 3u);
    // Two steps were asked of the answer, and the second carries half of the whole distance: 142.5
    // / 2 = 71.25.
    ASSERT_EQ(route->steps.size(), 2u);
    EXPECT_EQ(route->steps[0].instruction, "depart: Кремлёвская улица");
    EXPECT_EQ(route->steps[0].maneuver, "depart");
    // The second step has no street name, so its type stands alone.
    EXPECT_EQ(route->steps[1].instruction, "turn");
    EXPECT_FLOAT_EQ(route->steps[1].distanceMeters, 71.25f);
    EXPECT_FALSE(route->steps[1].polylinePoints.empty());
    EXPECT_TRUE(route->warnings.empty());

    auto unnamed =
        provider->BuildOpenStreetMapNavigationRoute(request, *target, &parsed.value->routes[0], "");
    EXPECT_EQ(unnamed->providerName, "OpenStreetMap OSRM");
}

TEST_F(OsrmRouteBuilding, MissingFiguresAndAOnePointGeometryAreFilledIn) {
    const auto target = MakePoint("p", 1, OffsetMeters(Kremlin, 0, 100, 7));
    auto request = MakeRequest("walk", {Kremlin.latitude, Kremlin.longitude, 60}, {target});
    OsrmRouteDto dto;
    // One point cannot be drawn as a line, so the route falls back to a straight line from the
    // visitor to the target.
    dto.geometry = Encode({Kremlin});  // decodes to one point
    auto route = provider->BuildOpenStreetMapNavigationRoute(request, *target, &dto, "x");
    ASSERT_NE(route, nullptr);
    // The distance is measured over the ground: the altitudes differ by 53 m, which would make it
    // about 113 m if height counted. The duration follows at 1.25 m/s, so 100 m take 80 s.
    EXPECT_NEAR(route->distanceMeters, 100.0f, 0.01f);
    EXPECT_NEAR(route->durationSeconds, 80.0f, 0.01f);
    ASSERT_EQ(route->polylinePoints.size(), 2u);
    // An encoded polyline holds no altitude; these come from the request's origin and from the
    // target.
    EXPECT_EQ(route->polylinePoints[0].altitude, 60.0);
    EXPECT_EQ(route->polylinePoints[1].altitude, 7.0);
    EXPECT_TRUE(route->steps.empty());

    // Figures that no float holds are as good as missing: never an infinite walk.
    dto.distance = 1e300;
    // A float ends near 3.4e38, so both figures lie far outside it and are derived again from the
    // 100 m line.
    dto.duration = 9.4e81;
    OsrmStepDto huge;
    huge.distance = -1e40;
    huge.duration = 1e39;
    dto.legs.resize(1);
    dto.legs[0].steps = {huge};
    route = provider->BuildOpenStreetMapNavigationRoute(request, *target, &dto, "x");
    ASSERT_NE(route, nullptr);
    EXPECT_NEAR(route->distanceMeters, 100.0f, 0.01f);
    EXPECT_NEAR(route->durationSeconds, 80.0f, 0.01f);
    // A step with unusable figures is kept, but with zeros: unlike the route, it gets no derived
    // values.
    ASSERT_EQ(route->steps.size(), 1u);
    EXPECT_EQ(route->steps[0].distanceMeters, 0.0f);
    EXPECT_EQ(route->steps[0].durationSeconds, 0.0f);

    // A blank geometry is refused, whereas the single point above was filled in. A null route also
    // gives null.
    dto.geometry = " ";
    EXPECT_EQ(provider->BuildOpenStreetMapNavigationRoute(request, *target, &dto, "x"), nullptr);
    EXPECT_EQ(provider->BuildOpenStreetMapNavigationRoute(request, *target, nullptr, "x"), nullptr);
}

TEST_F(OsrmRouteBuilding, BodyChecksNameTheirSource) {
    const auto target = MakePoint("p", 1, OffsetMeters(Kremlin, 0, 100));
    auto request = MakeRequest("walk", Kremlin, {target});
    // The endpoint's label and the source text differ on purpose: errors must quote the source,
    // while a finished route takes the endpoint's provider name.
    const OpenStreetMapRouteEndpoint endpoint("https://x.test", "OSM-DE walking HTTPS",
                                              "OpenStreetMap OSRM walking");
    const std::string source = "Android platform HTTP OSM-DE walking HTTPS";
    struct Case {
        std::string body, error;
    };
    const std::string longMessage(500, 'm');
    // The checks run from the outside in: empty body, JSON syntax, code and routes, and last the
    // conversion of the route. "Ok" without routes is therefore reported by its code. A server
    // message is preferred to the code; its tags are removed, its line break becomes a space, and
    // it is cut to 200 characters before the dots. An absent code is quoted as ''.
    const std::vector<Case> cases = {
        {"", "OpenStreetMap routing response is empty on " + source + "."},
        {"{\"code\":\"Ok\",\"routes\":[",
         "OpenStreetMap routing response is not valid JSON on " + source + "."},
        {"<html>portal</html>", "OpenStreetMap routing response is not valid JSON on " + source + "."},
        {R"({"code":"Ok","routes":[{"geometry":""}]})",
         "Failed to convert OpenStreetMap route response from " + source + "."},
        {R"({"code":"Ok","routes":[]})", "OpenStreetMap routing returned code 'Ok' on " + source + "."},
        {R"({"code":"NoRoute","message":"Impossible route between points"})",
         "Impossible route between points on " + source + "."},
        {R"({"code":"NoRoute","message":"<b>No</b>\nroute"})", "No route on " + source + "."},
        {R"({"code":"NoRoute"})", "OpenStreetMap routing returned code 'NoRoute' on " + source + "."},
        {R"({"routes":[]})", "OpenStreetMap routing returned code '' on " + source + "."},
        {"{\"code\":\"TooBig\",\"message\":\"" + longMessage + "\"}",
         std::string(200, 'm') + "... on " + source + "."},
    };
    for (const auto& c : cases) {
        // The starting text shows that each failure really writes the error, and further down that
        // a success clears it.
        std::string error = "untouched";
        EXPECT_EQ(
            provider->TryBuildOpenStreetMapRouteFromJson(request, *target, c.body, endpoint, source, error),
            nullptr);
        EXPECT_EQ(error, c.error) << c.body;
    }
    std::string error = "untouched";
    auto route = provider->TryBuildOpenStreetMapRouteFromJson(
        request, *target, OsrmAnswer::Route({Kremlin, target->geo}, 100, 80).dump(), endpoint, source, error);
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(error, "");
    EXPECT_EQ(route->providerName, "OpenStreetMap OSRM walking");
    // This body has no distance, duration or legs, and a route must still come out of it.
    route = provider->TryBuildOpenStreetMapRouteFromJson(
        request, *target,
        R"({"code":"ok","routes":[{"geometry":")" + Encode({Kremlin, target->geo}) + "\"}]}", endpoint,
        source, error);
    EXPECT_NE(route, nullptr);  // "Ok" in any letter case
}

}  // namespace
