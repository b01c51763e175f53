#pragma once
// Shared pieces of the tests of the walk's screens (AR screen, AR disclosure,
// map, point-reached page): the sweep for raw text keys and a fixture with a
// few steps of a walk.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "navigation/fake_route_provider.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "src/navigation/navigation_session_plugins.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {

// No text the visitor sees under `root` is a key that failed to find its text.
inline void ExpectNoRawTextKeys(const Engine::GameObject* root, const std::string& situation,
                                std::size_t atLeast) {
    static const std::regex keyLike("[a-z][A-Za-z0-9]*(\\.[A-Za-z0-9]+)+");
    const std::vector<std::string> texts = VisibleTexts(root);
    EXPECT_GE(texts.size(), atLeast) << situation;
    for (const std::string& text : texts) {
        EXPECT_EQ(Data::PexorText::Ru().count(text), 0u) << situation << ": " << text;
        EXPECT_FALSE(std::regex_match(text, keyLike)) << situation << ": " << text;
    }
}

class WalkScreensTest : public ShellTest {
protected:
    using FakeRouteProvider = Features::Navigation::Testing::FakeRouteProvider;
    using Status = Features::Navigation::NavigationSessionStatus;

    // The catalogue of these tests: the Kremlin route's third point offers
    // three models, its first point has a long story with markup, and the
    // Baumana route shows exclusive content.
    static constexpr const char* WalkCatalog = "Pexor/walk";

    void TearDown() override {
        Features::Navigation::NavigationSessionPlugins::Clear();
        ShellTest::TearDown();
    }

    // Sessions get their routes from a fake provider named as the test says.
    void UseFakeRouteProvider() {
        Features::Navigation::NavigationSessionPlugins::RegisterRouteProvider<FakeRouteProvider>();
    }
    FakeRouteProvider* Provider() const { return app->GetComponent<FakeRouteProvider>(); }

    void StartShellOnWalkCatalog() {
        StartShell([](Shell& s) { s.catalogResourcePath = WalkCatalog; });
    }

    // Consent given and the start of a walk on the selected route validated,
    // the visitor 30 m from its first point: the AR view is up.
    ::testing::AssertionResult WalkInAr() {
        StandNear(*PublicRoute(SelectedRouteId()), 0, 30);
        Probe().BeginArWalk();
        if (!Probe().ArDisclosureAccepted()) Probe().ContinueAfterArDisclosure();
        if (!RunUntilStartValidated())
            return ::testing::AssertionFailure() << "the start was never validated";
        if (!RunUntil([this] { return Session()->CurrentRoute() != nullptr; }))
            return ::testing::AssertionFailure() << "no route came";
        return ::testing::AssertionSuccess();
    }

    static std::string SelectedRouteId() { return Features::Routes::RouteSelectionState::SelectedRouteId(); }
    static void SetTatar() { Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::TatarLocale); }
    static void SetRussian() {
        Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::RussianLocale);
    }
};

}  // namespace Pexor::Tests::Ui
