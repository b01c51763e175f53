/*
 * Runs the routes command through the general command entry point and checks the listing, the
 * failures of a bad catalogue and the usage errors. A test that needs its own catalogue writes one
 * to a temporary directory and names that directory in an environment variable; the others use the
 * packaged one. TearDown undoes both, so one test's catalogue does not reach the next.
 */
#include <gtest/gtest.h>

#include "support/app/command_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/commands.h"
#include "engine/io/resources.h"

namespace {

struct RoutesCommand : ::testing::Test {
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("pexor-routes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Also runs after tests that never made the directory; remove_all takes a missing path as
    // nothing to do.
    void TearDown() override {
        unsetenv("PEXOR_RESOURCES_DIR");
        Engine::Resources::SetRoot({});
        std::filesystem::remove_all(dir);
    }
    int Run(std::vector<std::string> args, std::string* out = nullptr, std::string* err = nullptr) {
        auto r = Pexor::Tests::RunCaptured(Pexor::App::RunCommand, args);
        if (out) *out = r.out;
        if (err) *err = r.err;
        return r.rc;
    }
    void UseCatalogText(const std::string& text) {
        std::filesystem::create_directories(dir / "Pexor");
        // The stream is a temporary, closed at the end of this statement, so the text is written
        // out before the command reads it.
        std::ofstream(dir / "Pexor" / "routes.demo.json") << text;
        setenv("PEXOR_RESOURCES_DIR", dir.c_str(), 1);
    }
};

TEST_F(RoutesCommand, ListsThePackagedPublicRoutesInBothLanguages) {
    for (const char* lang : {"ru", "tt"}) {
        std::string out;
        ASSERT_EQ(Run({"routes", "--lang", lang}, &out), 0) << lang;
        std::istringstream lines(out);
        std::vector<std::string> ids;
        // The id is the part before the first tab. The comparison below also fixes the order of
        // the routes.
        for (std::string line; std::getline(lines, line);) ids.push_back(line.substr(0, line.find('\t')));
        EXPECT_EQ(ids, (std::vector<std::string>{"kazan-20-kremlin", "kazan-40-kremlin-baumana",
                                                 "kazan-60-kremlin-baumana-tatar"}))
            << lang;
        EXPECT_NE(out.find("\t20 min\t"), std::string::npos);
    }
}

TEST_F(RoutesCommand, BrokenOrMissingCatalogueFailsWithAMessage) {
    std::string err;
    UseCatalogText("{\"routes\": [");
    EXPECT_EQ(Run({"routes"}, nullptr, &err), 1);
    EXPECT_NE(err.find("could not be parsed"), std::string::npos) << err;
    // The variable still names the directory, so the command finds no file there instead of going
    // back to the packaged catalogue.
    std::filesystem::remove(dir / "Pexor" / "routes.demo.json");
    EXPECT_EQ(Run({"routes"}, nullptr, &err), 1);
    EXPECT_NE(err.find("missing"), std::string::npos) << err;
}

TEST_F(RoutesCommand, BadArgumentsAreUsageErrors) {
    EXPECT_EQ(Run({"routes", "--lang", "en"}), 2);
    EXPECT_EQ(Run({"routes", "--bogus"}), 2);
    EXPECT_EQ(Run({"nonsense"}), 2);
}

}  // namespace
