/*
 * Tests reading JSON text into plain records and writing them back. The fixture records nest as
 * catalog, route and point, with defaults that differ from zero so that a kept default can be told
 * from a zeroed field. Reading is lenient inside a well-formed object: a null, mistyped or
 * out-of-range value leaves the field's default, and an unusable list element is dropped. Broken
 * syntax or a top level that is not an object yields no record and an error text, while blank text
 * yields no record and no error.
 */
#include "engine/io/json_utility.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace JsonFixture {

// The numbers are the stored form, so changing one changes the meaning of JSON already written.
enum class Shape { Cube = 0, Sphere = 1, Hexagon = 2, Pyramid = 3 };

struct Geo {
    double latitude = 0;
    double longitude = 0;
};
// The names listed here are the exact JSON keys, and the writer puts them out in this order. A
// field left out of the list would be neither read nor written.
PEXOR_JSON_RECORD(Geo, latitude, longitude)

struct Activation {
    // Defaults other than zero let the tests see whether a missing or bad value left the field
    // alone or cleared it.
    float radiusMeters = 25;
    float minGpsAccuracyMeters = 20;
};
PEXOR_JSON_RECORD(Activation, radiusMeters, minGpsAccuracyMeters)

struct Point {
    std::string id;
    int order = 0;
    Geo geo;
    std::vector<Geo> footprint;
    Activation activation;
    // Cube is both the default and the number 0, so tests of a kept default cannot tell it from a
    // stored 0.
    Shape shape = Shape::Cube;
    std::vector<std::string> clips;
    // None and an empty text are different states and must survive a round trip as null and \"\".
    std::optional<std::string> note;
};
PEXOR_JSON_RECORD(Point, id, order, geo, footprint, activation, shape, clips, note)

struct Route {
    std::string id;
    bool exclusive = false;
    // Held in 64 bits because the tests use values beyond 32 bits and beyond what a double holds
    // exactly.
    std::int64_t stamp = 0;
    std::vector<Point> points;
    std::vector<int> counts;
};
PEXOR_JSON_RECORD(Route, id, exclusive, stamp, points, counts)

struct Catalog {
    std::string version = "1.0";
    std::string locale = "ru-RU";
    std::vector<Route> routes;
};
PEXOR_JSON_RECORD(Catalog, version, locale, routes)

// The shape of the stored visit progress, written by the utility.
struct VisitedPoint {
    std::string pointId;
    std::int64_t visitedAtUnixSeconds = 0;
};
PEXOR_JSON_RECORD(VisitedPoint, pointId, visitedAtUnixSeconds)

struct VisitedState {
    std::string routeId;
    std::vector<std::string> visitedPointIds;
    std::vector<VisitedPoint> visitedPoints;
};
PEXOR_JSON_RECORD(VisitedState, routeId, visitedPointIds, visitedPoints)

}  // namespace JsonFixture

namespace {

using Engine::JsonUtility;
using namespace JsonFixture;

Catalog Read(const std::string& text) {
    auto result = JsonUtility::FromJson<Catalog>(text);
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value. The fallback below gives the checks an empty catalog instead of reading an absent
    // value.
    EXPECT_TRUE(result.ok()) << text << ": " << result.error;
    return result.value.value_or(Catalog{});
}

// The one point of the one route; fails the test when the shape differs.
Point OnlyPoint(const Catalog& c) {
    if (c.routes.size() != 1 || c.routes[0].points.size() != 1) {
        // Recorded without stopping the test; the default point returned next keeps the caller
        // from indexing into an empty list.
        ADD_FAILURE() << "expected one route with one point";
        return Point{};
    }
    return c.routes[0].points[0];
}

// One input with a check of the record it gives. The check returns nothing, so an ASSERT inside it
// leaves just that check and the remaining cases still run.
struct ReadCase {
    const char* name;
    std::string text;
    std::function<void(const Catalog&)> check;
};

TEST(JsonUtilityTest, ReadingRules) {
    const std::vector<ReadCase> cases = {
        {"missing keys keep defaults, also nested", R"({"routes":[{"points":[{"id":"a"}]}]})",
         [](const Catalog& c) {
             EXPECT_EQ(c.version, "1.0");
             EXPECT_EQ(c.locale, "ru-RU");
             Point p = OnlyPoint(c);
             EXPECT_EQ(p.id, "a");
             EXPECT_EQ(p.activation.radiusMeters, 25.0f);
             EXPECT_EQ(p.activation.minGpsAccuracyMeters, 20.0f);
             EXPECT_EQ(p.shape, Shape::Cube);
             EXPECT_FALSE(p.note.has_value());
         }},
        {"a partial nested record keeps its other defaults",
         R"({"routes":[{"points":[{"activation":{"radiusMeters":40}}]}]})",
         [](const Catalog& c) {
             Point p = OnlyPoint(c);
             EXPECT_EQ(p.activation.radiusMeters, 40.0f);
             // The sibling keeps its own default: a nested record starts from its defaults and
             // takes over only the keys present, so 40 and 20 stand side by side.
             EXPECT_EQ(p.activation.minGpsAccuracyMeters, 20.0f);
         }},
        {"null record, list and string give defaults",
         R"({"version":null,"routes":[{"id":null,"points":[{"activation":null,"footprint":null,"geo":null,"clips":null}]}]})",
         [](const Catalog& c) {
             // Null counts as absent, so the default text stays rather than becoming empty.
             EXPECT_EQ(c.version, "1.0");
             ASSERT_EQ(c.routes.size(), 1u);
             EXPECT_EQ(c.routes[0].id, "");
             Point p = OnlyPoint(c);
             EXPECT_EQ(p.activation.radiusMeters, 25.0f);
             EXPECT_TRUE(p.footprint.empty());
             EXPECT_EQ(p.geo.latitude, 0.0);
         }},
        {"null list elements are skipped, never default records",
         R"({"routes":[null,{"id":"r","points":[null,{"id":"p"},null]},null]})",
         [](const Catalog& c) {
             // Three elements went in and two were null. A null turned into a default record would
             // show up as an extra route without an id.
             ASSERT_EQ(c.routes.size(), 1u);
             EXPECT_EQ(c.routes[0].id, "r");
             EXPECT_EQ(OnlyPoint(c).id, "p");
         }},
        {"list elements of the wrong type are skipped",
         R"({"routes":[5,"x",[],{"id":"r","counts":[1,"2",null,3.7,true],"points":[{"clips":["a",null,3,"b"],"footprint":[{"latitude":1},7,{"latitude":2}]}]}]})",
         [](const Catalog& c) {
             ASSERT_EQ(c.routes.size(), 1u);
             // Of the five elements 1 and 3.7 are numbers, and 3.7 is cut to 3. The text \"2\" is
             // not parsed and true does not count as 1.
             EXPECT_EQ(c.routes[0].counts, (std::vector<int>{1, 3}));
             Point p = OnlyPoint(c);
             EXPECT_EQ(p.clips, (std::vector<std::string>{"a", "b"}));
             // Dropping an element closes the gap, so the latitude 2 stands at index 1 and not at
             // its place in the JSON.
             ASSERT_EQ(p.footprint.size(), 2u);
             EXPECT_EQ(p.footprint[1].latitude, 2.0);
         }},
        {"values of the wrong type keep defaults",
         R"({"version":5,"locale":["x"],"routes":[{"id":7,"exclusive":1,"points":[{"order":"3","activation":{"radiusMeters":"40"},"geo":[1,2],"clips":"a","note":5}]}]})",
         [](const Catalog& c) {
             EXPECT_EQ(c.version, "1.0");
             EXPECT_EQ(c.locale, "ru-RU");
             ASSERT_EQ(c.routes.size(), 1u);
             EXPECT_EQ(c.routes[0].id, "");
             // The number 1 is not accepted as true.
             EXPECT_FALSE(c.routes[0].exclusive);
             Point p = OnlyPoint(c);
             EXPECT_EQ(p.order, 0);
             EXPECT_EQ(p.activation.radiusMeters, 25.0f);
             // Two numbers in a list are not taken as latitude and longitude by position.
             EXPECT_EQ(p.geo.latitude, 0.0);
             EXPECT_TRUE(p.clips.empty());
             EXPECT_FALSE(p.note.has_value());
         }},
        {"a record where a list is expected keeps the empty list", R"({"routes":{"id":"r"}})",
         [](const Catalog& c) { EXPECT_TRUE(c.routes.empty()); }},
        {"numbers into int truncate toward zero",
         R"({"routes":[{"points":[{"order":3.9},{"order":-3.9},{"order":-2147483648}]}]})",
         [](const Catalog& c) {
             ASSERT_EQ(c.routes.size(), 1u);
             ASSERT_EQ(c.routes[0].points.size(), 3u);
             EXPECT_EQ(c.routes[0].points[0].order, 3);
             // A floor would give -4 here.
             EXPECT_EQ(c.routes[0].points[1].order, -3);
             // Written as a subtraction because 2147483648 does not fit an int, so negating that
             // literal would give a wider type.
             EXPECT_EQ(c.routes[0].points[2].order, -2147483647 - 1);
         }},
        {"out-of-range ints keep the default",
         R"({"routes":[{"points":[{"order":2147483648},{"order":3e9},{"order":-2147483649},{"order":18446744073709551615}]}]})",
         [](const Catalog& c) {
             ASSERT_EQ(c.routes.size(), 1u);
             ASSERT_EQ(c.routes[0].points.size(), 4u);
             // The values are one above the range, a floating-point 3e9, one below the range, and
             // 2^64 - 1, which would turn into -1 if forced through a signed type. The points
             // themselves stay in the list; just their order falls back to 0.
             for (const auto& p : c.routes[0].points) EXPECT_EQ(p.order, 0);
         }},
        {"64-bit integers and doubles keep full precision",
         R"({"routes":[{"stamp":1700000000123,"points":[{"geo":{"latitude":55.79861111111111,"longitude":49.10583333}}]}]})",
         [](const Catalog& c) {
             ASSERT_EQ(c.routes.size(), 1u);
             EXPECT_EQ(c.routes[0].stamp, 1700000000123LL);
             // Compared exactly: passing through a float would keep only about seven digits.
             EXPECT_EQ(OnlyPoint(c).geo.latitude, 55.79861111111111);
             EXPECT_EQ(OnlyPoint(c).geo.longitude, 49.10583333);
         }},
        {"a number too large for a float keeps the default",
         R"({"routes":[{"points":[{"activation":{"radiusMeters":1e300}}]}]})",
         [](const Catalog& c) { EXPECT_EQ(OnlyPoint(c).activation.radiusMeters, 25.0f); }},
        {"enums are numbers", R"({"routes":[{"points":[{"shape":2},{"shape":"Sphere"}]}]})",
         [](const Catalog& c) {
             ASSERT_EQ(c.routes.size(), 1u);
             ASSERT_EQ(c.routes[0].points.size(), 2u);
             EXPECT_EQ(c.routes[0].points[0].shape, Shape::Hexagon);
             // An enum name given as text is a value of the wrong type, so the default stays.
             EXPECT_EQ(c.routes[0].points[1].shape, Shape::Cube);
         }},
        {"names are exact and case-sensitive; unknown keys are ignored",
         R"({"Version":"2","routes":[{"ID":"x","id":"r","extra":{"deep":[1,2]},"points":[]}]})",
         [](const Catalog& c) {
             EXPECT_EQ(c.version, "1.0");
             ASSERT_EQ(c.routes.size(), 1u);
             // The key in capitals is unknown and must not overwrite this value, nor may the
             // nested unknown object disturb the reading.
             EXPECT_EQ(c.routes[0].id, "r");
         }},
        {"an optional tells none from empty",
         R"({"routes":[{"points":[{"note":null},{"note":""},{"note":"x"}]}]})",
         [](const Catalog& c) {
             ASSERT_EQ(c.routes.size(), 1u);
             ASSERT_EQ(c.routes[0].points.size(), 3u);
             EXPECT_FALSE(c.routes[0].points[0].note.has_value());
             EXPECT_EQ(c.routes[0].points[1].note, std::optional<std::string>(""));
             EXPECT_EQ(c.routes[0].points[2].note, std::optional<std::string>("x"));
         }},
        {"UTF-8 texts and a byte-order mark", "\xEF\xBB\xBF{\"routes\":[{\"id\":\"Кремль\"}]}",
         [](const Catalog& c) {
             ASSERT_EQ(c.routes.size(), 1u);
             // The three bytes before the opening brace are a byte-order mark and must not be
             // reported as a syntax error.
             EXPECT_EQ(c.routes[0].id, "Кремль");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Read(c.text));
    }
}

// Separates the two ways to get no record: nothing stored, which is not an error, and text that
// cannot be used, which carries a reason for the log.
TEST(JsonUtilityTest, TextsWithoutARecord) {
    struct Case {
        const char* text;
        bool expectError;
        const char* fragment;  // in the error text
    };
    // The byte is counted from zero and the column from one. For an unclosed brace the end is byte
    // 1, column 2. In the second text the newline after \"tru\" is byte 18 and column 17 of its
    // line. In \"{} trailing\" the letters t and r still fit the word true, so the error falls on
    // the a at byte 5.
    const std::vector<Case> cases = {
        {"", false, ""},
        {"  \n\t\r ", false, ""},
        {"{", true, "byte 1 (line 1, column 2)"},
        {"{\n  \"version\": tru\n}", true, "byte 18 (line 2, column 17)"},
        {"{\"routes\":[1,}", true, "byte 13"},
        {"{} trailing", true, "byte 5"},
        {"[1,2]", true, "not an object"},
        {"\"text\"", true, "not an object"},
        {"null", true, "not an object"},
    };
    for (const auto& c : cases) {
        auto result = JsonUtility::FromJson<Catalog>(c.text);
        EXPECT_FALSE(result.ok()) << c.text;
        EXPECT_FALSE(result.value.has_value()) << c.text;
        if (c.expectError) {
            EXPECT_NE(result.error.find(c.fragment), std::string::npos) << c.text << " -> " << result.error;
        } else {
            // Compared for equality, because searching for an empty fragment would succeed in any
            // error text.
            EXPECT_EQ(result.error, "") << c.text;
        }
    }
    // An empty object is a record with all its defaults.
    auto empty = JsonUtility::FromJson<Catalog>("{}");
    // Fatal on purpose, as the next line reads the value.
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty.value->version, "1.0");
    EXPECT_TRUE(empty.error.empty());
}

TEST(JsonUtilityTest, WritesCompactlyInDeclaredOrder) {
    VisitedState state;
    state.routeId = "kazan-20-kremlin";
    state.visitedPointIds = {"kul-sharif", "syuyumbike"};
    state.visitedPoints = {{"kul-sharif", 1700000000}, {"syuyumbike", 1700000123}};
    EXPECT_EQ(JsonUtility::ToJson(state),
              R"({"routeId":"kazan-20-kremlin","visitedPointIds":["kul-sharif","syuyumbike"],)"
              R"("visitedPoints":[{"pointId":"kul-sharif","visitedAtUnixSeconds":1700000000},)"
              R"({"pointId":"syuyumbike","visitedAtUnixSeconds":1700000123}]})");

    // Declared order, not alphabetical; floats as their own shortest text;
    // enums as numbers; an empty optional as null.
    Point p;
    p.id = "p";
    p.order = 2;
    // Widened to a double this would print as 0.10000000149011612, so the expected 0.1 shows that
    // floats keep their own shortest text.
    p.activation.radiusMeters = 0.1f;
    p.shape = Shape::Pyramid;
    p.footprint = {{1.5, -2.25}};
    EXPECT_EQ(
        JsonUtility::ToJson(p),
        R"({"id":"p","order":2,"geo":{"latitude":0.0,"longitude":0.0},"footprint":[{"latitude":1.5,"longitude":-2.25}],)"
        R"("activation":{"radiusMeters":0.1,"minGpsAccuracyMeters":20.0},"shape":3,"clips":[],"note":null})");

    // Bytes that are not UTF-8 are replaced rather than thrown.
    VisitedState bad;
    // Split into two literals because a hex escape takes in all following hex digits, and b is
    // one. The same split is needed in the expected text below, where EF BF BD is the UTF-8 form
    // of the replacement character U+FFFD.
    bad.routeId =
        "a\xFF"
        "b";
    EXPECT_EQ(JsonUtility::ToJson(bad),
              "{\"routeId\":\"a\xEF\xBF\xBD"
              "b\",\"visitedPointIds\":[],\"visitedPoints\":[]}");
}

TEST(JsonUtilityTest, RoundTrip) {
    Catalog c;
    c.version = "2.1";
    Route r;
    r.id = "r \"quoted\" \\ /";
    r.exclusive = true;
    // This is -(2^53 + 1), which a double cannot hold; a detour through one would give back
    // ...992.
    r.stamp = -9007199254740993LL;
    Point p;
    p.id = "Сөембикә";
    p.order = -4;
    p.geo = {55.79861111111111, 49.105833333333336};
    // The second value is the largest float, so the check that rejects numbers too large for a
    // float must still let it in.
    p.activation = {12.345f, 3.4028235e38f};
    p.shape = Shape::Sphere;
    p.clips = {"idle", ""};
    p.note = "";
    // The second point has nothing but defaults and must come back as an element, not vanish like
    // a null.
    r.points = {p, Point{}};
    r.counts = {0, -1, 2147483647};
    c.routes = {r};

    auto back = JsonUtility::FromJson<Catalog>(JsonUtility::ToJson(c));
    ASSERT_TRUE(back.ok()) << back.error;
    // The records have no equality operator, so the two texts stand in for a comparison of the
    // whole tree. The checks after this look at single fields, since a loss in writing would be
    // the same in both texts.
    EXPECT_EQ(JsonUtility::ToJson(*back.value), JsonUtility::ToJson(c));
    const Point& q = back.value->routes.at(0).points.at(0);
    EXPECT_EQ(q.geo.longitude, 49.105833333333336);
    EXPECT_EQ(q.activation.radiusMeters, 12.345f);
    EXPECT_EQ(q.activation.minGpsAccuracyMeters, 3.4028235e38f);
    EXPECT_EQ(q.note, std::optional<std::string>(""));
    EXPECT_EQ(back.value->routes.at(0).stamp, -9007199254740993LL);
}

TEST(JsonUtilityTest, ParseObjectGivesRawJson) {
    auto ok = JsonUtility::ParseObject(R"({"a":[1,{"b":null}]})");
    ASSERT_TRUE(ok.ok());
    // The raw form keeps nulls inside lists and objects, unlike reading into a record, which drops
    // or replaces them.
    EXPECT_TRUE(ok.value->at("a").at(1).at("b").is_null());

    auto blank = JsonUtility::ParseObject(" ");
    EXPECT_FALSE(blank.ok());
    EXPECT_EQ(blank.error, "");

    auto notObject = JsonUtility::ParseObject("[]");
    EXPECT_FALSE(notObject.ok());
    EXPECT_FALSE(notObject.error.empty());
}

}  // namespace
