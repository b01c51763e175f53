/*
 * Simulates whole walks with the session command and reads the printed log to see which points
 * were reached and how the session ended. Session adds the command name and a refused routing URL,
 * and Reached turns the log into a list of point ids with their orders. The parameterised test
 * walks three routes to the end; the others cover missing tracking, a distant start, language,
 * refused options and an unknown route. Status 0 stands for a completed route, 1 for an unfinished
 * one and 2 for refused arguments.
 */
#include <gtest/gtest.h>

#include "support/app/command_run.h"

#include <filesystem>
#include <regex>
#include <sstream>

#include "app/commands.h"
#include "engine/core/runtime.h"
#include "engine/sim/gpx_reader.h"
#include "support/scratch_dir.h"

namespace {

using Run = Pexor::Tests::CommandRun;

Run Session(std::vector<std::string> args) {
    args.insert(args.begin(), "session");
    // Never the public routing services: a refused loopback port fails at once.
    args.insert(args.end(), {"--osrm-url", Pexor::Tests::RefusedOsrmUrl});
    return Pexor::Tests::RunPexor(args);
}

// Keeps the log's order and its repeats, so one comparison with a list proves both "once" and "in
// order". A line such as "t=12.5 reached kul_sharif (order 4)" gives kul_sharif#4; lines of
// another form are passed over.
std::vector<std::string> Reached(const std::string& out) {
    std::vector<std::string> ids;
    std::regex line(R"(^t=[0-9.]+ reached (\S+) \(order (\d+)\))");
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line)) ids.push_back(m[1].str() + "#" + m[2].str());
    }
    return ids;
}

struct PublicRouteCase {
    const char* routeId;
    std::vector<std::string> expected;  // point id # order, in walking order
};

class SessionCompletesRoute : public ::testing::TestWithParam<PublicRouteCase> {};

TEST_P(SessionCompletesRoute, EveryPointReachedOnceInOrder) {
    auto r = Session({"--route", GetParam().routeId});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(Reached(r.out), GetParam().expected) << r.out;
    // The capital and the spaces pick out the state in the log, while the next check wants the
    // lower-case word at the end of a line, so neither can stand in for the other.
    EXPECT_NE(r.out.find(" Completed "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("completed\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    PublicRoutes, SessionCompletesRoute,
    ::testing::Values(
        PublicRouteCase{"kazan-20-kremlin",
                        {"spasskaya_tower#1", "blagoveshensky_cathedral#2", "syuyumbike_tower#3", "kul_sharif#4"}},
        PublicRouteCase{"kazan-40-kremlin-baumana",
                        {"spasskaya_tower#1", "alexandrovsky_passage#2", "petropavlovsky_cathedral#3",
                         "kazan_cat_monument#4", "epiphany_belltower#5"}},
        PublicRouteCase{"kazan-60-kremlin-baumana-tatar",
                        {"spasskaya_tower#1", "alexandrovsky_passage#2", "petropavlovsky_cathedral#3",
                         "kazan_cat_monument#4", "epiphany_belltower#5", "tukay_square#6", "kaban_embankment#7",
                         "al_marjani_mosque#8", "shamil_house#9"}}),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in these names, so
        // kazan-20-kremlin becomes kazan_20_kremlin.
        std::string name = info.param.routeId;
        for (auto& c : name)
            if (c == '-') c = '_';
        return name;
    });

// Missing tracking is a state of waiting, not an error: the session stays Active, no point is
// reached, and the end of the track gives status 1.
TEST(SessionCommand, WithoutTrackingStaysOnTheMapAndEndsUnfinished) {
    auto r = Session({"--route", "kazan-20-kremlin", "--tracking", "off"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(Reached(r.out).empty()) << r.out;
    EXPECT_NE(r.out.find(" Active Карта готова. Ожидаем AR-привязку.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("track ended with the route unfinished"), std::string::npos);
    EXPECT_EQ(r.out.find(" Error "), std::string::npos);
}

TEST(SessionCommand, StartingFarAwayEndsAtOnceWithTheDistanceInKilometres) {
    auto r = Session({"--route", "kazan-20-kremlin", "--start-offset", "150000"});
    EXPECT_EQ(r.rc, 1);
    std::smatch m;
    // The offset of 150000 metres is shown as 150 km. The [^\n]* keeps the match on one line, so
    // the captured time belongs to the Error state itself.
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex(R"(t=([0-9.]+) Error [^\n]*около 150 км)"))) << r.out;
    EXPECT_LT(std::stod(m[1].str()), 5.0);
}

TEST(SessionCommand, TatarTextsAndBadInputs) {
    auto tt = Session({"--route", "kazan-20-kremlin", "--lang", "tt", "--tracking", "off"});
    EXPECT_NE(tt.out.find("Карта әзер. AR бәйләнешен көтәбез."), std::string::npos) << tt.out;
    EXPECT_EQ(Session({"--route", "kazan-20-kremlin", "--gpx", "/nonexistent/walk.gpx"}).rc, 2);
    EXPECT_EQ(Session({"--route", "kazan-20-kremlin", "--speed", "fast"}).rc, 2);
    EXPECT_EQ(Session({"--route", "kazan-20-kremlin", "--tracking", "outage:5"}).rc, 2);
}

TEST(SessionCommand, OptionsPastTheirBoundsAreRefusedWithStatusTwo) {
    Pexor::Tests::ScratchDir scratch("pexor-session-test");
    // Sparse: its size is real, its bytes take no disk.
    scratch.Write("huge.gpx", "");
    // One byte over the limit, the smallest size that must be refused.
    std::filesystem::resize_file(scratch / "huge.gpx", Engine::Sim::GpxReader::MaxFileBytes + 1);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // 3601 is one past the bound. 1e308 still fits a double, so it can be read as a number and has
    // to be caught by the range check.
    const Case cases[] = {
        {{"--pause", "3601"}, "--pause must be a number of seconds, 0 to 3600"},
        {{"--pause", "1e308"}, "--pause must be"},
        {{"--speed", "51"}, "--speed must be"},
        {{"--gpx", (scratch / "huge.gpx").string()}, "huge.gpx' is over 64 MiB, more than any walk needs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = {"--route", "kazan-20-kremlin"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = Session(args);
        EXPECT_EQ(r.rc, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Empty output shows that the refusal came before the walk printed its first line.
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // The bound itself is allowed (and the run, far from the route, ends at once).
    EXPECT_EQ(Session({"--route", "kazan-20-kremlin", "--start-offset", "150000", "--pause", "3600"}).rc, 1);
}

// Here an unknown id is not refused: the first route is walked to the end with status 0, so the
// summary line is what shows which route was used.
TEST(SessionCommand, UnknownRouteFallsBackToTheFirstRoute) {
    auto r = Session({"--route", "no-such-route"});
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_NE(r.out.find("summary: route kazan-20-kremlin,"), std::string::npos) << r.out;
}

}  // namespace
