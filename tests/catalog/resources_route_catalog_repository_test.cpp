/*
 * Loads route catalogues from fixture resources and checks both what comes back and what is
 * logged. Load picks a resource by language, parses it and returns a catalogue, which is empty
 * when the resource is missing or cannot be parsed. A table drives these paths, each row giving a
 * locale, a path, the expected route ids and the expected log. The remaining tests cover repeated
 * loads, defaults for missing and null values, and the mapping of fields to JSON keys. The fixture
 * scope, and the log capture where there is one, must exist before Load is called.
 */
#include "src/catalog/resources_route_catalog_repository.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "catalog/catalog_test_support.h"
#include "engine/core/log.h"
#include "engine/io/json_utility.h"

namespace Pexor::Data {
namespace {

using Engine::LogType;
using LogLines = std::vector<std::pair<LogType, std::string>>;

// The ids are enough to tell which resource was read: for "Pexor/both" the result is "plain" or
// "tatar".
std::vector<std::string> RouteIds(const RouteCatalog& catalog) {
    std::vector<std::string> ids;
    for (const auto& route : catalog.routes) ids.push_back(route.id);
    return ids;
}

// Names the resource that was tried and the one used instead. It is logged before the plain
// resource is known to exist, so for "Pexor/missing" the NotFound line follows it.
std::string Warning(const std::string& path) {
    return "Localized route catalog not found at '" + path + ".tt'. Falling back to '" + path + "'.";
}

// Carries the plain path even when Tatar was asked for, since that is the last resource tried.
std::string NotFound(const std::string& path) {
    return "Route catalog not found in Resources at '" + path + "'.";
}

// The start of the line for a resource that is not a JSON object; the
// parser's account of where it failed follows.
std::string NotParsed(const std::string& resource) {
    // The load test recognises this line by its ending "parsed: " and then compares only the
    // beginning, so the two must change together.
    return "Route catalog at '" + resource + "' could not be parsed: ";
}

// One row of the load table. Empty routeIds also make the test check the default version and
// locale.
struct LoadCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* locale;
    std::string path;
    std::vector<std::string> routeIds;  // of the catalogue returned
    LogLines log;                       // every line, in order
};

class ResourcesRouteCatalogRepositoryLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ResourcesRouteCatalogRepositoryLoad, ReadsTheResourceOfTheLanguage) {
    const LoadCase& c = GetParam();
    // The locale decides which resource is tried first, so it is set before the load. The capture
    // starts after that and sees the lines logged from here on.
    Tests::CatalogFixtureScope scope(c.locale);
    Engine::LogCapture capture;

    const RouteCatalog catalog = ResourcesRouteCatalogRepository(c.path).Load();

    EXPECT_EQ(RouteIds(catalog), c.routeIds);
    if (c.routeIds.empty()) {  // the empty catalogue keeps its defaults
        EXPECT_EQ(catalog.version, "1.0");
        EXPECT_EQ(catalog.locale, "ru-RU");
    }
    const auto entries = capture.Entries();
    // ASSERT, because the loop indexes both lists with one counter. On a mismatch the joined log
    // shows which line is extra or absent.
    ASSERT_EQ(entries.size(), c.log.size()) << capture.Joined();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].type, c.log[i].first) << entries[i].message;
        const std::string& expected = c.log[i].second;
        if (expected.ends_with("parsed: ")) {
            EXPECT_TRUE(entries[i].message.starts_with(expected)) << entries[i].message;
            // The parser's own wording is left open, but some text has to follow the prefix.
            EXPECT_GT(entries[i].message.size(), expected.size()) << "no parse position: " << entries[i].message;
        } else {
            EXPECT_EQ(entries[i].message, expected);
        }
    }
}

// A missing Tatar variant and a broken one end differently. For "Pexor/plain-only" the ".tt"
// resource is absent, so a warning is logged and the plain one is read. For "Pexor/broken-tatar"
// the variant is found but does not parse: the error names the ".tt" resource, no fallback is
// announced and the catalogue is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourcesRouteCatalogRepositoryLoad,
    ::testing::Values(
        LoadCase{"RussianReadsThePlainResource", "ru-RU", "Pexor/both", {"plain"}, {}},
        LoadCase{"TatarReadsTheTatarVariantSilently", "tt-RU", "Pexor/both", {"tatar"}, {}},
        LoadCase{"TatarFallsBackToThePlainResource",
                 "tt-RU",
                 "Pexor/plain-only",
                 {"plain"},
                 {{LogType::Warning, Warning("Pexor/plain-only")}}},
        LoadCase{"TatarWithNeitherResource",
                 "tt-RU",
                 "Pexor/missing",
                 {},
                 {{LogType::Warning, Warning("Pexor/missing")}, {LogType::Error, NotFound("Pexor/missing")}}},
        LoadCase{"RussianNeverLooksAtTheTatarVariant",
                 "ru-RU",
                 "Pexor/tatar-only",
                 {},
                 {{LogType::Error, NotFound("Pexor/tatar-only")}}},
        LoadCase{"EmptyTextIsAnEmptyCatalogueSilently", "ru-RU", "Pexor/empty", {}, {}},
        LoadCase{"InvalidJsonIsReportedAndEmpty",
                 "ru-RU",
                 "Pexor/broken",
                 {},
                 {{LogType::Error, NotParsed("Pexor/broken")}}},
        LoadCase{"RootThatIsNotAnObjectIsReportedAndEmpty",
                 "ru-RU",
                 "Pexor/not-object",
                 {},
                 {{LogType::Error, NotParsed("Pexor/not-object")}}},
        LoadCase{"InvalidTatarVariantNamesThatResource",
                 "tt-RU",
                 "Pexor/broken-tatar",
                 {},
                 {{LogType::Error, NotParsed("Pexor/broken-tatar.tt")}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One repository object serves both loads while the language changes in between, so it may keep
// neither an earlier catalogue nor the language it was created under.
TEST(ResourcesRouteCatalogRepository, ReadsTheResourceAnewOnEachLoad) {
    Tests::CatalogFixtureScope scope;
    const ResourcesRouteCatalogRepository repository("Pexor/both");
    EXPECT_EQ(RouteIds(repository.Load()), std::vector<std::string>{"plain"});
    Tests::CatalogFixtureScope::SetLocale("tt-RU");
    EXPECT_EQ(RouteIds(repository.Load()), std::vector<std::string>{"tatar"});
}

TEST(ResourcesRouteCatalogRepository, MissingAndNullValuesKeepTheDefaultsAndNullEntriesAreSkipped) {
    Tests::CatalogFixtureScope scope;
    Engine::LogCapture capture;
    const RouteCatalog catalog = ResourcesRouteCatalogRepository("Pexor/nulls").Load();
    // Missing and null values count as ordinary input and leave no line in the log.
    EXPECT_TRUE(capture.Lines().empty()) << capture.Joined();

    EXPECT_EQ(catalog.version, "1.0");
    EXPECT_EQ(catalog.locale, "ru-RU");
    // The sizes are asserted because entries are then taken by index. They also show that a null
    // entry leaves no blank record behind.
    ASSERT_EQ(catalog.routes.size(), 1u);
    const RouteDefinition& route = catalog.routes[0];
    EXPECT_EQ(route.id, "r1");
    EXPECT_EQ(route.title, "");
    ASSERT_EQ(route.segments.size(), 1u);
    EXPECT_EQ(route.segments[0].toPointId, "p2");
    EXPECT_EQ(route.segments[0].providerName, "Precomputed route");

    ASSERT_EQ(route.points.size(), 2u);
    const RoutePointDefinition& p1 = route.points[0];
    EXPECT_EQ(p1.id, "p1");
    EXPECT_EQ(p1.activation.radiusMeters, 25.0f);
    EXPECT_EQ(p1.activation.minGpsAccuracyMeters, 20.0f);
    EXPECT_TRUE(p1.ar.enabled);
    EXPECT_EQ(p1.ar.placeholderShape, "Cube");
    EXPECT_EQ(p1.ar.scale, 1.0f);
    EXPECT_TRUE(p1.ar.useGroundAnchor);
    EXPECT_TRUE(p1.ar.playEmbeddedAnimation);
    ASSERT_EQ(p1.footprint.size(), 1u);
    EXPECT_EQ(p1.footprint[0].latitude, 55.5);

    // The second point carries the check one level deeper, to the defaults inside a model record.
    const RoutePointDefinition& p2 = route.points[1];
    EXPECT_EQ(p2.id, "p2");
    EXPECT_EQ(p2.activation.radiusMeters, 25.0f);
    EXPECT_TRUE(p2.ar.enabled);
    ASSERT_EQ(p2.ar.models.size(), 1u);
    EXPECT_EQ(p2.ar.models[0].id, "m1");
    EXPECT_EQ(p2.ar.models[0].placeholderShape, "Cube");
    EXPECT_EQ(p2.ar.models[0].fallbackScale, 1.0f);
    EXPECT_TRUE(p2.ar.models[0].playEmbeddedAnimation);
}

// Every field of every record maps to its key: writing the loaded catalogue
// back gives the fixture, which sets each field to a value other than its default.
TEST(ResourcesRouteCatalogRepository, EveryFieldMapsToItsKey) {
    Tests::CatalogFixtureScope scope;
    const RouteCatalog catalog = ResourcesRouteCatalogRepository("Pexor/full").Load();

    // The fixture is read from disk directly, past the repository, so the expected side does not
    // depend on the code under test.
    std::ifstream file(std::string(PEXOR_FIXTURES_DIR) + "/catalog/Pexor/full.json");
    ASSERT_TRUE(file) << "fixture missing";
    std::stringstream text;
    text << file.rdbuf();

    // Both sides are compared as parsed JSON, so white space and key order do not count. A field
    // without a mapping would be written with its default or left out, and either differs from the
    // fixture.
    EXPECT_EQ(nlohmann::json::parse(Engine::JsonUtility::ToJson(catalog)), nlohmann::json::parse(text.str()));
}

}  // namespace
}  // namespace Pexor::Data
