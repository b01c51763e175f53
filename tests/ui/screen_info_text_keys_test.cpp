#include <gtest/gtest.h>

#include <string>

#include "info_screens_support.h"

namespace Pexor::Tests::Ui {
namespace {

class InfoScreensTextKeysTest : public InfoScreensTest {
protected:
    struct ScreenMinimum {
        const char* id;
        std::size_t full;   // texts at least shown with routes and visits
        std::size_t empty;  // and with an empty catalogue
    };

    void SweepAll(const std::string& situation, bool empty) {
        const ScreenMinimum screens[] = {
            {"Routes", 26, 6},        {"RouteDetails", 18, 1}, {"PointHistory", 6, 1},
            {"Achievements", 21, 16}, {"Settings", 28, 28},
        };
        for (const ScreenMinimum& s : screens) {
            Probe().ShowScreen(s.id);
            ExpectNoTextKeyShown(ScreenRoot(s.id), situation + ", " + s.id, empty ? s.empty : s.full);
        }
    }
};

// No text the visitor sees on these screens is a key that failed to find its
// text, in either language, with and without routes.
TEST_F(InfoScreensTextKeysTest, NoVisibleTextIsARawTextKey) {
    MarkVisited(Kremlin, "spasskaya_tower");
    MarkVisited(Baumana, "alexandrovsky_passage");
    StartShell();
    Probe().OpenPointHistory(Kremlin, "syuyumbike_tower");
    SweepAll("Russian", false);
    SetTatar();
    SweepAll("Tatar", false);

    Engine::Runtime::Reset();
    StartShell([](Shell& s) { s.catalogResourcePath = "Pexor/empty"; });
    SweepAll("Tatar, no route", true);
    Data::PexorLanguageState::SetLanguage(Data::PexorLanguageState::RussianLocale);
    SweepAll("Russian, no route", true);
}

}  // namespace
}  // namespace Pexor::Tests::Ui
