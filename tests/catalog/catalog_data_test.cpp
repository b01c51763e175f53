// Checks of the packaged route catalogue itself (Russian and Tatar), read as plain JSON: the two
// files are one catalogue in two languages, the public routes are the three walks, every later
// point is served by a walking segment from the point before it, and the points and settings the
// app relies on are there and usable.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "src/catalog/blank_text.h"
#include "src/catalog/geo_footprint_distance.h"
#include "src/catalog/geo_point.h"
#include "src/catalog/navigation_route_projector.h"

namespace {

using nlohmann::json;
using Pexor::Data::GeoPoint;
using Pexor::Features::Geo::GeoFootprintDistance;
using Pexor::Features::Navigation::NavigationRouteProjector;

// A file that cannot be opened is recorded as a failure and yields an empty object, because a
// fatal ASSERT cannot be used in a function that returns a value. A caller that then asks for
// "routes" with at() gets an exception. Malformed JSON makes parse throw, which also fails the
// running test.
json LoadPackaged(const std::string& file) {
    const std::string path = std::string(PEXOR_SOURCE_DIR) + "/assets/Resources/Pexor/" + file;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "cannot open " << path;
        return json::object();
    }
    return json::parse(in);
}

// The catalogue is read on the first call and then shared by the tests of the process. The
// reference stays valid until exit, so tests may keep pointers to its elements. A file that failed
// to open is kept as the empty object, so that failure is recorded once, in the test that asked
// first.
const json& Russian() {
    static const json catalog = LoadPackaged("routes.demo.json");
    return catalog;
}

const json& Tatar() {
    static const json catalog = LoadPackaged("routes.demo.tt.json");
    return catalog;
}

// The catalogue is held as a function, not as a loaded value, so that the file is read inside a
// running test and a read failure is charged to it. Loading while the table itself is initialised
// would happen before any test has started.
struct NamedCatalog {
    const char* language;
    const json& (*catalog)();
};
const NamedCatalog BothCatalogs[] = {{"ru", Russian}, {"tt", Tatar}};

// Fields whose value is text in the catalogue's language; all other fields are language-neutral.
const std::set<std::string> TextFields = {
    "locale",      "title",   "description", "name", "shortDescription", "inspectionDescription",
    "displayName", "fromName"};

// Builds a copy without the text fields, going down through objects and arrays. For example {"id":
// "a", "name": "b"} becomes {"id": "a"}. A text key is dropped whatever the type of its value, so
// a comparison of two such copies says nothing about texts; CollectTexts covers those.
json WithoutTexts(const json& value) {
    if (value.is_object()) {
        json out = json::object();
        for (const auto& [key, item] : value.items()) {
            if (!TextFields.contains(key)) out[key] = WithoutTexts(item);
        }
        return out;
    }
    if (value.is_array()) {
        // Elements are kept one for one and in order, even if an object loses all its fields and
        // becomes {}. Indices therefore stay the same, and a route or point moved in one language
        // shows up as a difference.
        json out = json::array();
        for (const auto& item : value) out.push_back(WithoutTexts(item));
        return out;
    }
    return value;
}

// Every text field, by its JSON pointer.
void CollectTexts(const json& value, const std::string& pointer, std::map<std::string, std::string>& out) {
    if (value.is_object()) {
        for (const auto& [key, item] : value.items()) {
            const std::string child = pointer + "/" + key;
            // The pointer grows by a key or an index at each level, as in /routes/0/points/2/name.
            // A text key whose value is an object or array is walked like any other, so that
            // strings under text keys inside it are still found.
            if (TextFields.contains(key) && item.is_string()) {
                out[child] = item.get<std::string>();
            } else {
                CollectTexts(item, child, out);
            }
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            CollectTexts(value[i], pointer + "/" + std::to_string(i), out);
    }
}

// Latitude and longitude are required: at() throws if one is absent, which fails the test. A
// missing altitude counts as 0.0. The default must be a double, since value() returns the type of
// its default and an integer would cut off the fraction.
GeoPoint Geo(const json& value) {
    return {value.at("latitude").get<double>(), value.at("longitude").get<double>(),
            value.value("altitude", 0.0)};
}

// The order matters: the public route test pairs these ids by index with 20, 40 and 60 minutes and
// expects them at the same places in the file.
const std::vector<std::string> PublicRouteIds = {"kazan-20-kremlin", "kazan-40-kremlin-baumana",
                                                 "kazan-60-kremlin-baumana-tatar"};

// A test route is known by a part of its id, found at any position, while a public route must
// match a listed id exactly. Both functions keep the same signature because the point test passes
// either one as a function pointer.
bool IsTestRouteId(const std::string& id) {
    return id.find("test") != std::string::npos || id.find("campus") != std::string::npos ||
           id.find("semvar") != std::string::npos;
}

bool IsPublicRouteId(const std::string& id) {
    return std::find(PublicRouteIds.begin(), PublicRouteIds.end(), id) != PublicRouteIds.end();
}

// Works in two passes. The first compares everything except the texts; the second pairs the texts
// by their pointers. Both are needed, since a text field missing from one language is invisible to
// the first pass.
TEST(PackagedCatalogTest, TatarVariantDiffersFromRussianOnlyInTexts) {
    const json russian = WithoutTexts(Russian());
    const json tatar = WithoutTexts(Tatar());
    EXPECT_EQ(russian, tatar) << "differences (JSON patch from Russian to Tatar):\n"
                              << json::diff(russian, tatar).dump(2);

    std::map<std::string, std::string> russianTexts;
    std::map<std::string, std::string> tatarTexts;
    CollectTexts(Russian(), "", russianTexts);
    CollectTexts(Tatar(), "", tatarTexts);
    // Equal counts, together with the check below that every Russian pointer exists in the Tatar
    // map, prove that both files have the same text fields. Without the count, a text present only
    // in Tatar would pass.
    ASSERT_EQ(russianTexts.size(), tatarTexts.size());
    for (const auto& [pointer, text] : russianTexts) {
        SCOPED_TRACE(pointer);
        // This one is fatal because the lines after it call at(pointer), which would throw for a
        // missing text.
        ASSERT_TRUE(tatarTexts.contains(pointer)) << "the Tatar file lacks this text";
        EXPECT_FALSE(Pexor::Data::IsBlankText(text));
        EXPECT_FALSE(Pexor::Data::IsBlankText(tatarTexts.at(pointer)));
        // Place stories are written for each language, never copied across.
        if (pointer.ends_with("/inspectionDescription") || pointer.ends_with("/description")) {
            // Titles, names and short descriptions may be equal in both languages, as a proper
            // name can be.
            EXPECT_NE(text, tatarTexts.at(pointer));
        }
    }
    // The locale counts as a text field, so the structural comparison skips it, and its exact
    // value has to be pinned here.
    EXPECT_EQ(Russian().value("locale", ""), "ru-RU");
    EXPECT_EQ(Tatar().value("locale", ""), "tt-RU");
}

TEST(PackagedCatalogTest, PublicRoutesAreTheThreeWalksInOrder) {
    struct Expected {
        std::string id;
        int minutes;
    };
    const Expected expected[] = {{PublicRouteIds[0], 20}, {PublicRouteIds[1], 40}, {PublicRouteIds[2], 60}};
    for (const auto& [language, catalog] : BothCatalogs) {
        SCOPED_TRACE(language);
        const json& routes = catalog().at("routes");
        // Fatal, because the loop below indexes the first three routes, and reading past the end
        // of a constant JSON array is undefined.
        ASSERT_GE(routes.size(), std::size(expected));
        // The first route is also the app's fallback route, so the 20-minute walk must lead.
        for (std::size_t i = 0; i < std::size(expected); ++i) {
            SCOPED_TRACE(expected[i].id);
            EXPECT_EQ(routes[i].at("id"), expected[i].id);
            EXPECT_EQ(routes[i].at("estimatedDurationMinutes"), expected[i].minutes);
            EXPECT_GT(routes[i].at("distanceMeters").get<double>(), 0.0);
            EXPECT_FALSE(routes[i].at("points").empty());
        }
        // Uniqueness is shown in two steps: the first three ids are pinned above, and each later
        // id must be neither one of those nor already in this set.
        std::set<std::string> seen;
        for (std::size_t i = std::size(expected); i < routes.size(); ++i) {
            const std::string id = routes[i].at("id");
            EXPECT_TRUE(IsTestRouteId(id)) << id << " is neither a public nor a test route";
            EXPECT_FALSE(IsPublicRouteId(id)) << id << " is listed twice";
            EXPECT_TRUE(seen.insert(id).second) << id << " is listed twice";
        }
    }
}

// Puts the points of each route in walking order, then looks up the segment for each neighbouring
// pair, decodes its polyline and checks both ends and the length. The lengths add up to a total
// that is compared with the distance stated for the route.
TEST(PackagedCatalogTest, EveryLaterPointHasAWalkingSegmentFromThePointBefore) {
    constexpr float OriginToleranceMeters = 85.0f;  // the route provider's default origin tolerance
    // The end is held much tighter than the start: a path may begin up to 85 m from the previous
    // point but must finish within 5 m of its target.
    constexpr float EndToleranceMeters = 5.0f;
    for (const auto& [language, catalog] : BothCatalogs) {
        SCOPED_TRACE(language);
        for (const json& route : catalog().at("routes")) {
            const std::string routeId = route.at("id");
            SCOPED_TRACE(routeId);
            // Pointers into the shared catalogue, which is never changed, so sorting moves no JSON
            // and the pointers stay valid.
            std::vector<const json*> byOrder;
            std::set<std::string> ids;
            for (const json& point : route.at("points")) {
                byOrder.push_back(&point);
                EXPECT_TRUE(ids.insert(point.at("id").get<std::string>()).second) << "duplicate point id";
                // A point at 55.79, 49.12 passes; with the two swapped, a latitude of 49.12 is
                // below 55.76 and fails.
                const GeoPoint geo = Geo(point.at("geo"));
                // All tour points are in central Kazan; this also catches swapped latitude and longitude.
                EXPECT_TRUE(geo.latitude > 55.76 && geo.latitude < 55.81 && geo.longitude > 49.09 &&
                            geo.longitude < 49.14)
                    << point.at("id") << " at " << geo.latitude << "," << geo.longitude;
            }
            // The walking order comes from the "order" field, not from the position in the file.
            // Points with equal order keep their file order here.
            std::stable_sort(byOrder.begin(), byOrder.end(), [](const json* a, const json* b) {
                return a->at("order").get<int>() < b->at("order").get<int>();
            });

            double decodedTotal = 0.0;
            for (std::size_t i = 1; i < byOrder.size(); ++i) {
                const json& previous = *byOrder[i - 1];
                const json& point = *byOrder[i];
                // Points of order 0 or 1 need no segment leading to them. With orders 1, 2 and 3
                // the pairs checked are 1 to 2 and 2 to 3.
                if (point.at("order").get<int>() < 2) continue;
                const std::string from = previous.at("id");
                const std::string to = point.at("id");
                SCOPED_TRACE(from + " -> " + to);
                // After the sort this can fail only for equal orders, where it would be unclear
                // which point comes first.
                EXPECT_LT(previous.at("order").get<int>(), point.at("order").get<int>());

                const auto& segments = route.at("segments");
                // A segment lacking either id reads as an empty string and simply does not match,
                // instead of throwing. If several segments join the same pair, the first is used.
                const auto segment = std::find_if(segments.begin(), segments.end(), [&](const json& s) {
                    return s.value("fromPointId", "") == from && s.value("toPointId", "") == to;
                });
                ASSERT_NE(segment, segments.end()) << "no segment";
                const auto path = NavigationRouteProjector::DecodePolyline(
                    segment->at("encodedPolyline").get<std::string>());
                // At least two positions are needed for a length, and front() and back() below
                // must not be called on an empty path.
                ASSERT_GE(path.size(), 2U) << "the polyline does not decode to a path";
                EXPECT_LE(NavigationRouteProjector::CalculateHorizontalDistanceMeters(
                              path.front(), Geo(previous.at("geo"))),
                          OriginToleranceMeters);
                EXPECT_LE(NavigationRouteProjector::CalculateHorizontalDistanceMeters(path.back(),
                                                                                      Geo(point.at("geo"))),
                          EndToleranceMeters);

                double length = 0.0;
                for (std::size_t k = 1; k < path.size(); ++k) {
                    length +=
                        NavigationRouteProjector::CalculateHorizontalDistanceMeters(path[k - 1], path[k]);
                }
                // The stated length may differ by 1 percent from the sum of the decoded steps, so
                // a path of 500 m allows 5 m either way.
                EXPECT_NEAR(segment->at("distanceMeters").get<double>(), length, 0.01 * length);
                decodedTotal += length;
            }
            // The whole route is allowed 3 percent, or 60 m on 2000 m. A route without any checked
            // segment has a total of zero and no tolerance, so its stated distance must then be
            // exactly zero.
            EXPECT_NEAR(route.at("distanceMeters").get<double>(), decodedTotal, 0.03 * decodedTotal);
        }
    }
}

TEST(PackagedCatalogTest, PointsNamedByTheAppArePresent) {
    // Points that have fixed subtitles or built-in stories in the app, and where they must be found.
    const std::vector<std::string> publicPoints = {"spasskaya_tower",
                                                   "syuyumbike_tower",
                                                   "kul_sharif",
                                                   "blagoveshensky_cathedral",
                                                   "petropavlovsky_cathedral",
                                                   "epiphany_belltower",
                                                   "alexandrovsky_passage",
                                                   "shamil_house",
                                                   "al_marjani_mosque"};
    const std::vector<std::string> testPoints = {
        "founders_monument", "kpm_corner",     "dorm_square",  "semvar-point-1",
        "semvar-point-2",    "semvar-point-3", "lakor_school", "hurnel_prophylactorium"};
    // Maps each point id to the routes that contain it, as one point may be on several. The
    // Russian file is enough, since the language comparison also covers point and route ids.
    std::map<std::string, std::set<std::string>> routesOfPoint;
    for (const json& route : Russian().at("routes")) {
        for (const json& point : route.at("points")) {
            routesOfPoint[point.at("id").get<std::string>()].insert(route.at("id").get<std::string>());
        }
    }
    // True if at least one route holding the point is of the wanted kind. A point found on no
    // route gives false, so it is reported by name.
    const auto inAny = [&](const std::string& pointId, bool (*routeKind)(const std::string&)) {
        const auto found = routesOfPoint.find(pointId);
        return found != routesOfPoint.end() &&
               std::any_of(found->second.begin(), found->second.end(), routeKind);
    };
    for (const auto& id : publicPoints)
        EXPECT_TRUE(inAny(id, IsPublicRouteId)) << id << " is on no public route";
    for (const auto& id : testPoints) EXPECT_TRUE(inAny(id, IsTestRouteId)) << id << " is on no test route";
    // The gate's subtitle differs between the 20-minute walk and the others, so it starts them all.
    for (const auto& routeId : PublicRouteIds) {
        // For an unknown id the map's operator[] adds an empty set, so a missing gate fails this
        // check for each route instead of throwing.
        EXPECT_TRUE(routesOfPoint["spasskaya_tower"].contains(routeId)) << routeId;
    }
}

TEST(PackagedCatalogTest, FootprintsAndArSettingsAreUsable) {
    const std::set<std::string> shapes = {"Cube", "Sphere", "Hexagon", "Pyramid"};
    std::set<std::string> usedShapes;
    // This flag and usedShapes gather over all routes and are judged after the loops: they ask
    // whether the catalogue as a whole covers a feature, not whether each point does.
    bool selectorPoint = false;
    for (const json& route : Russian().at("routes")) {
        SCOPED_TRACE(route.at("id").get<std::string>());
        for (const json& point : route.at("points")) {
            const std::string id = point.at("id");
            SCOPED_TRACE(id);
            // The empty object as default lets the lookups below fall back to their own defaults
            // for a point without AR settings; value() throws on anything that is not an object.
            const json ar = point.value("ar", json::object());
            if (point.contains("footprint")) {
                std::vector<GeoPoint> footprint;
                for (const json& corner : point.at("footprint")) footprint.push_back(Geo(corner));
                // The outline must be one the app accepts, and must be the building the point stands in.
                float distance = 0.0f;
                EXPECT_TRUE(
                    GeoFootprintDistance::TryCalculateMeters(Geo(point.at("geo")), footprint, distance));
                // Zero means inside the outline or on its edge. A refused outline sets the
                // distance to the largest float, so it fails here too and cannot pass on the
                // initial zero.
                EXPECT_EQ(distance, 0.0f);
            } else {
                // Without an outline such a point could never be reached or shown.
                EXPECT_FALSE(ar.value("requireGeospatialAnchor", false) ||
                             ar.value("requireTerrainAnchor", false));
            }
            // A misspelt shape would silently become a cube.
            if (ar.contains("placeholderShape")) {
                const std::string shape = ar.at("placeholderShape");
                EXPECT_TRUE(shapes.contains(shape)) << shape;
                usedShapes.insert(shape);
            }
            const json models = ar.value("models", json::array());
            // Model ids must be unique within one point only; another point may use the same id
            // again.
            std::set<std::string> modelIds;
            for (const json& model : models) {
                EXPECT_FALSE(Pexor::Data::IsBlankText(model.value("id", ""))) << "model without id";
                EXPECT_TRUE(modelIds.insert(model.value("id", "")).second) << "duplicate model id";
                // A model without a shape counts as a cube, both here and in the set of used
                // shapes.
                EXPECT_TRUE(shapes.contains(model.value("placeholderShape", "Cube")));
                usedShapes.insert(model.value("placeholderShape", "Cube"));
            }
            // A choice needs at least two models at a point, on a route that does not claim its AR
            // content exclusively.
            selectorPoint = selectorPoint || (models.size() > 1 && !route.value("exclusiveArContent", false));
        }
    }
    // Unknown shapes are already reported above, so this mainly demands the reverse: each of the
    // four shapes appears at least once. Removing the last pyramid from the catalogue fails here.
    EXPECT_EQ(usedShapes, shapes);
    EXPECT_TRUE(selectorPoint) << "no point offers the AR model selector";
}

}  // namespace
