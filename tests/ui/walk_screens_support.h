#pragma once
// Shared pieces of the tests of the walk's screens (AR screen, AR disclosure,
// map, point-reached page): a fixture with a few steps of a walk, and the
// checks of screen texts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "navigation/fake_route_provider.h"
#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text.h"
#include "src/navigation/navigation_session_plugins.h"
#include "support/ui/screen_text_checks.h"
#include "support/ui/shell_scene.h"

namespace Pexor::Tests::Ui {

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
