/*
 * Checks the text form of a simulation script: SimScript::TryParse turns timed lines into a list
 * of actions, or fails with a message that names the line. A fixture file is parsed and compared
 * action by action, a table of bad lines is compared with whole messages, and one line with a full
 * permission name is read back unchanged.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/sim/sim_script.h"

using namespace Engine::Sim;
using Kind = SimAction::Kind;
using Engine::Device::PermissionAnswer;

namespace {
// A file that cannot be opened gives an empty string here, so a missing fixture only shows up in
// the caller's checks.
std::string ReadFixture(const char* name) {
    std::ifstream in(std::string(PEXOR_FIXTURES_DIR) + "/sim/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(SimScript, ParsesTheTextFormInTimeOrder) {
    SimScript script;
    std::string error;
    ASSERT_TRUE(SimScript::TryParse(ReadFixture("outage.script"), script, error)) << error;
    const auto& a = script.Actions();
    // Asserted, not just expected, because the indexing below would run past the end of a shorter
    // list.
    ASSERT_EQ(a.size(), 7u);
    // Actions at one time keep their order in the file.
    EXPECT_EQ(a[0].kind, Kind::LocationStartDelay);
    EXPECT_DOUBLE_EQ(a[0].seconds, 4.0);
    EXPECT_EQ(a[1].kind, Kind::PermissionAnswer);
    EXPECT_EQ(a[1].permission, "android.permission.CAMERA");
    EXPECT_EQ(a[1].answer, PermissionAnswer::Deny);
    EXPECT_EQ(a[2].kind, Kind::PermissionGranted);
    EXPECT_EQ(a[2].permission, "android.permission.ACCESS_FINE_LOCATION");
    EXPECT_TRUE(a[2].on);
    EXPECT_EQ(a[3].kind, Kind::EarthTracking);
    EXPECT_DOUBLE_EQ(a[3].atSeconds, 90.0);
    EXPECT_FALSE(a[3].on);
    EXPECT_DOUBLE_EQ(a[4].atSeconds, 130.5);
    EXPECT_TRUE(a[4].on);
    EXPECT_EQ(a[5].kind, Kind::LocationEnabled);
    EXPECT_DOUBLE_EQ(a[5].atSeconds, 200.0);
    EXPECT_FALSE(a[5].on);
    EXPECT_DOUBLE_EQ(a[6].atSeconds, 230.0);
}

TEST(SimScript, BadLinesNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"10 tracking maybe", "script line 1: expected 'tracking on' or 'tracking off'"},
        {"# fine\nsoon gps off", "script line 2: 'soon' is not a time"},
        {"-5 gps off", "script line 1: '-5' is not a time"},
        {"1:75 gps off", "script line 1: '1:75' is not a time"},
        {"\n\n12", "script line 3: missing action"},
        {"3 teleport", "script line 1: unknown action 'teleport'"},
        {"3 location-delay", "script line 1: expected 'location-delay <seconds>'"},
        {"3 answer camera maybe", "script line 1: expected 'answer <permission> grant' or 'answer <permission> deny'"},
        {"3 permission camera", "script line 1: expected 'permission <permission> on' or '... off'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The script starts out with one action, so finding it empty afterwards shows that a
        // failed parse clears what the caller passed in.
        SimScript script = SimScript().GpsFix(1, true);
        std::string error;
        EXPECT_FALSE(SimScript::TryParse(c.text, script, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(script.Empty());
    }
}

TEST(SimScript, FullPermissionNamesAreKept) {
    SimScript script;
    std::string error;
    ASSERT_TRUE(SimScript::TryParse("0 answer android.permission.POST_NOTIFICATIONS deny\n", script, error)) << error;
    EXPECT_EQ(script.Actions().at(0).permission, "android.permission.POST_NOTIFICATIONS");
}
