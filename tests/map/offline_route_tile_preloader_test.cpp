/*
 * Drives the route tile preloader against a fake tile server and temporary tile folders, frame by
 * frame, and judges it by the requests sent and the lines logged. A test writes a manifest that
 * maps route ids to tile keys, may package some of those tiles, then calls PreloadRoute and steps
 * the runtime until the preload ends. The manifest has to be on disk before a preloader's first
 * PreloadRoute call, because the preloader keeps what it read then. The later tests cover
 * replacing, stopping and repeating a preload, and the ways a preloader gets onto a game object.
 */
#include "src/map/offline_route_tile_preloader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "src/map/offline_map_tile_store.h"
#include "src/navigation/navigation_session_controller.h"
#include "src/navigation/navigation_session_plugins.h"
#include "tests/map/map_test_support.h"

namespace Pexor::Features::UI::Testing {
namespace {

std::string Quoted(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& key : keys) out += (out.empty() ? "\"" : ",\"") + key + "\"";
    return out;
}

// Keys run along one tile row at zoom 17: Keys(2, 1) gives 17/1000/2001 and 17/1001/2001. Calls
// with different rows never share a key, which lets a test keep cached and missing tiles apart.
std::vector<std::string> Keys(int count, int row = 0) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(OfflineMapTileStore::BuildTileKey(17, 1000 + i, 2000 + row));
    return keys;
}

// The members are constructed in the order they are declared and before the constructor body runs,
// so the folders, the fake server and the log capture are in place when the preloader component is
// created.
class PreloaderTest : public ::testing::Test {
protected:
    PreloaderTest() {
        preloader = Engine::GameObject::Create("Navigation")->AddComponent<OfflineRouteTilePreloader>();
    }

    void WriteManifest(const std::vector<std::pair<std::string, std::vector<std::string>>>& routes,
                       const std::string& tileUrlTemplate = "") const {
        // The routes array opens with a null so that each real entry can start with a comma. It
        // also means that the tests which use this helper need a reader that skips a null route.
        std::string json =
            "{\"version\":\"t\",\"tileUrlTemplate\":\"" + tileUrlTemplate + "\",\"routes\":[null";
        for (const auto& [id, tiles] : routes)
            json += ",{\"routeId\":\"" + id + "\",\"zooms\":[17],\"tiles\":[" + Quoted(tiles) + "]}";
        dirs.WriteManifest(json + "]}");
    }
    void Package(const std::vector<std::string>& keys) const {
        const auto png = TilePng(Red, 1, 1);
        for (const auto& key : keys) dirs.WritePackagedTile(key, png);
    }
    // Frames until the preload ends (bounded); how many it took.
    int FramesToFinish(const OfflineRouteTilePreloader* which = nullptr) {
        // Without an argument the fixture's own preloader is watched. A result of 100 means that
        // the preload was still running when the bound was reached, or ended on the very last
        // step.
        if (!which) which = preloader;
        int frames = 0;
        while (which->IsPreloading() && frames < 100) {
            Engine::Runtime::Step(1.0 / 30.0);
            ++frames;
        }
        return frames;
    }
    // Only a preload that ran to its end writes this line, so the size of the result counts
    // completed runs; a run that was replaced or stopped adds nothing.
    std::vector<std::string> Finished() const {
        std::vector<std::string> lines;
        for (const auto& line : log.Lines(Engine::LogType::Info))
            if (line.find("Offline route tile preload finished") != std::string::npos) lines.push_back(line);
        return lines;
    }

    MapTestDirs dirs;
    FakeTileServer server;
    Engine::LogCapture log;
    OfflineRouteTilePreloader* preloader = nullptr;
};

TEST_F(PreloaderTest, CachedTilesPassEightAFrame) {
    const auto keys = Keys(20);
    Package(keys);
    WriteManifest({{"walk", keys}});
    preloader->PreloadRoute("walk");
    EXPECT_TRUE(preloader->IsPreloading());
    // The first batch of eight is handled inside PreloadRoute itself, before any step. The two
    // steps counted here therefore cover the remaining 8 + 4 tiles.
    EXPECT_EQ(FramesToFinish(), 2);  // 8 in the first frame, 8 in the next, 4 in the third
    EXPECT_EQ(Finished(),
              std::vector<std::string>{
                  "[Pexor API] Offline route tile preload finished: Route=walk Loaded=20 Downloaded=0 "
                  "Failed=0"});
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(PreloaderTest, MissingTilesAreDownloadedOneAtATimeInManifestOrder) {
    const auto cached = Keys(2, 0);
    const auto missing = Keys(3, 1);
    Package(cached);
    // A tile listed twice is downloaded once and then counted as cached.
    WriteManifest({{"walk", {missing[0], cached[0], missing[1], missing[0], cached[1], missing[2]}}});
    preloader->PreloadRoute("walk");
    std::size_t mostInFlight = 0;
    // The count is sampled before each step, while a request started by the previous step, or by
    // PreloadRoute, is still waiting for its answer. Sampling after the loop would find nothing in
    // flight.
    for (int i = 0; i < 20 && preloader->IsPreloading(); ++i) {
        mostInFlight = std::max(mostInFlight, WebRequest::InFlightCount());
        Engine::Runtime::Step(1.0 / 30.0);
    }
    EXPECT_EQ(mostInFlight, 1u);
    EXPECT_EQ(server.Urls(),
              (std::vector<std::string>{OsmUrl(missing[0]), OsmUrl(missing[1]), OsmUrl(missing[2])}));
    // Loaded includes the downloaded tiles: 3 downloads, 2 packaged tiles and the second listing
    // of missing[0] make 6.
    EXPECT_EQ(Finished(),
              std::vector<std::string>{
                  "[Pexor API] Offline route tile preload finished: Route=walk Loaded=6 Downloaded=3 "
                  "Failed=0"});
    // A downloaded tile must also end up as a file in the persistent folder, where a later preload
    // can find it without the network.
    for (const auto& key : missing) EXPECT_TRUE(std::filesystem::exists(dirs.persistentFile(key)));
}

TEST_F(PreloaderTest, WithoutNetworkEveryUncachedTileFails) {
    const auto keys = Keys(3);
    for (const auto& key : keys) server.Fail(OsmUrl(key), WebRequest::Result::ConnectionError, "offline");
    // A key that does not parse has no URL and fails too.
    WriteManifest({{"walk", {keys[0], keys[1], "15/1/1", keys[2]}}});
    preloader->PreloadRoute("walk");
    FramesToFinish();
    // The four failures are the three refused connections plus the key without a URL. A failure
    // doesn't end the run: keys[2] comes after the bad key and is still requested.
    EXPECT_EQ(Finished(),
              std::vector<std::string>{
                  "[Pexor API] Offline route tile preload finished: Route=walk Loaded=0 Downloaded=0 "
                  "Failed=4"});
    EXPECT_EQ(server.requests.size(), 3u);  // each once: no retries
    EXPECT_TRUE(log.Lines(Engine::LogType::Warning).empty());
}

TEST_F(PreloaderTest, WithoutAManifestEntryEveryPreloadWarnsAndLoadsNothing) {
    preloader->PreloadRoute("walk");
    EXPECT_FALSE(preloader->IsPreloading());
    preloader->PreloadRoute("walk");
    // The manifest appears only after the first preloader has looked for it. The second preloader
    // starts fresh and does read it, yet warns as well: "walk" is not listed, and "empty" is
    // listed without tiles, which is treated like a missing entry.
    WriteManifest({{"other", Keys(1)}, {"empty", {}}});
    auto* second = Engine::GameObject::Create("Second")->AddComponent<OfflineRouteTilePreloader>();
    second->PreloadRoute("walk");
    second->PreloadRoute("empty");
    second->PreloadRoute("   ");  // blank: nothing at all
    // Two warnings come from the first preloader, which warns again on a repeated call, and two
    // from the second. The blank id adds none.
    EXPECT_EQ(log.Lines(Engine::LogType::Warning),
              (std::vector<std::string>{"[Pexor API] Offline route tile manifest missing for route: walk",
                                        "[Pexor API] Offline route tile manifest missing for route: walk",
                                        "[Pexor API] Offline route tile manifest missing for route: walk",
                                        "[Pexor API] Offline route tile manifest missing for route: empty"}));
    // The first preloader read the missing manifest once and keeps it.
    preloader->PreloadRoute("other");
    // The manifest on disk lists "other" by now, so this warning can only come from the result the
    // first preloader kept.
    EXPECT_TRUE(log.Has(Engine::LogType::Warning,
                        "[Pexor API] Offline route tile manifest missing for route: other"));
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(PreloaderTest, TheManifestTemplateBecomesTheStoresTemplateAtEveryPreload) {
    WriteManifest({{"walk", Keys(1)}}, "https://tiles.example/{z}/{x}/{y}.png");
    // A different template is set in the store first, so the request below shows that the
    // manifest's template replaced it rather than merely filling a gap.
    OfflineMapTileStore::SetTileUrlTemplate("https://other.example/{z}/{x}/{y}.png");
    preloader->PreloadRoute("walk");
    FramesToFinish();
    EXPECT_EQ(server.Urls(), std::vector<std::string>{"https://tiles.example/" + Keys(1)[0] + ".png"});

    Engine::Runtime::Reset();
    // The second half gets its own server and preloader after the reset, and a key from another
    // row that the first half has not cached. Without a new key the tile could come from the cache
    // and no request would be seen.
    FakeTileServer again;
    const auto uncached = Keys(1, 5);
    WriteManifest({{"walk", uncached}});  // no template: the store's stays
    OfflineMapTileStore::SetTileUrlTemplate("https://other.example/{0}/{1}/{2}.png");
    preloader = Engine::GameObject::Create("Navigation")->AddComponent<OfflineRouteTilePreloader>();
    preloader->PreloadRoute("walk");
    // No step is needed before this check, because the first download is requested within
    // PreloadRoute. The template here uses numbered placeholders, filled in the order zoom,
    // column, row.
    EXPECT_EQ(again.Urls(), std::vector<std::string>{"https://other.example/" + uncached[0] + ".png"});
}

TEST_F(PreloaderTest, ARunningPreloadIsKeptForItsRouteAndReplacedForAnother) {
    const auto first = Keys(2, 0);
    const auto second = Keys(1, 1);
    WriteManifest({{"a", first}, {"b", second}});
    // Holding the answer for the first tile keeps route a running for as long as the test needs.
    // With one download at a time, its second tile is never requested.
    server.held.insert(OsmUrl(first[0]));
    preloader->PreloadRoute("a");
    preloader->PreloadRoute("a");  // ignored: a goes on
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(WebRequest::InFlightCount(), 1u);

    preloader->PreloadRoute("b");  // stops a, abandoning its download
    EXPECT_EQ(preloader->PreloadingRouteId(), "b");
    FramesToFinish();
    EXPECT_EQ(server.Urls(), (std::vector<std::string>{OsmUrl(first[0]), OsmUrl(second[0])}));
    // Route a leaves no finished line, as it was replaced before its end. Its abandoned tile isn't
    // counted in b's figures either.
    EXPECT_EQ(Finished(),
              std::vector<std::string>{
                  "[Pexor API] Offline route tile preload finished: Route=b Loaded=1 Downloaded=1 "
                  "Failed=0"});

    preloader->PreloadRoute("b");  // ended: runs again, now from the caches
    // One cached tile fits into the first batch, so the repeated run has already finished when
    // PreloadRoute returns and no step is needed.
    EXPECT_EQ(Finished().size(), 2u);
    EXPECT_EQ(Finished()[1],
              "[Pexor API] Offline route tile preload finished: Route=b Loaded=1 Downloaded=0 Failed=0");
}

TEST_F(PreloaderTest, APreloadStoppedFromOutsideCanBeAskedForAgain) {
    const auto keys = Keys(1);
    WriteManifest({{"walk", keys}});
    server.held.insert(OsmUrl(keys[0]));
    preloader->PreloadRoute("walk");
    preloader->gameObject()->SetActive(false);  // stops its routines
    preloader->gameObject()->SetActive(true);
    // The preload must notice that its routine is gone. If it still counted as running for "walk",
    // the next call would be ignored as a repeat of the running route.
    EXPECT_FALSE(preloader->IsPreloading());
    server.held.clear();
    preloader->PreloadRoute("walk");
    FramesToFinish();
    // One request belongs to the stopped run and one to the new run. Only the new run reaches its
    // finished line.
    EXPECT_EQ(server.requests.size(), 2u);
    EXPECT_EQ(Finished().size(), 1u);
}

TEST_F(PreloaderTest, TheStaticFormAddsThePreloaderToTheOwnersObject) {
    WriteManifest({{"walk", Keys(1)}});
    auto* object = Engine::GameObject::Create("Session");
    auto* transform = object->transform();
    OfflineRouteTilePreloader::PreloadRoute(transform, "walk");
    auto* added = object->GetComponent<OfflineRouteTilePreloader>();
    ASSERT_NE(added, nullptr);
    // The tile isn't cached, so the download is still waiting for a frame and the route id can be
    // read before any step.
    EXPECT_EQ(added->PreloadingRouteId(), "walk");
    OfflineRouteTilePreloader::PreloadRoute(transform, "walk");
    // A second static call has to find the component added by the first one instead of adding
    // another.
    EXPECT_EQ(object->GetComponents<OfflineRouteTilePreloader>().size(), 1u);
    // A null owner must simply be ignored; the test passes if the call returns.
    OfflineRouteTilePreloader::PreloadRoute(nullptr, "walk");
}

TEST_F(PreloaderTest, TheSessionControllerGetsThePreloaderThroughItsRegistration) {
    using Navigation::NavigationSessionPlugins;
    // Registrations are static and outlive a single test, so they are cleared before and after
    // use. The second Clear may come right after AddComponent because the controller has taken its
    // preloader by then, and it stands before the assertions so that a failing one leaves no
    // registration behind.
    NavigationSessionPlugins::Clear();
    NavigationSessionPlugins::RegisterRouteTilePreloader<OfflineRouteTilePreloader>();
    auto* object = Engine::GameObject::Create("Session");
    auto* controller = object->AddComponent<Navigation::NavigationSessionController>();
    NavigationSessionPlugins::Clear();
    auto* added = object->GetComponent<OfflineRouteTilePreloader>();
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(controller->routeTilePreloader.Get(), added);

    WriteManifest({{"walk", Keys(1)}});
    // The call goes through the interface, which shows that the registered component can be driven
    // without knowing its concrete class.
    dynamic_cast<Navigation::IRouteTilePreloader*>(controller->routeTilePreloader.Get())
        ->PreloadRoute("walk");
    FramesToFinish(added);
    EXPECT_EQ(Finished().size(), 1u);
}

}  // namespace
}  // namespace Pexor::Features::UI::Testing
