/*
 * Follows the map view's tiles from placement to picture: which tiles cover the viewport, where
 * their images sit, and how the missing ones are loaded. A refresh lists the visible tiles nearest
 * first, paints those the store has and requests the others, a few at a time with the rest queued.
 * Answers from the fake server arrive on a runtime step, so the tests check the state before and
 * after steps. Refreshes are caused by showing a position, dragging or zooming, and failed or
 * dropped tiles depend on a later refresh to be tried or painted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "src/map/offline_map_tile_store.h"
#include "src/map/osm_tile_map_view.h"
#include "src/map/web_mercator_projection.h"
#include "tests/map/map_test_support.h"

namespace Pexor::Features::UI::Testing {
namespace {

constexpr int Column = 166829;  // zoom 18 tiles round Kul Sharif
constexpr int Row = 81891;
// An image has this colour while its tile has no picture, and turns white once a texture is set.
// The tests use the pair to tell waiting tiles from painted ones.
constexpr Engine::UI::Color PendingColor(226 / 255.0f, 222 / 255.0f, 214 / 255.0f, 1.0f);

// The view at its highest zoom is the setting for these tests, so the zoom is fixed here.
std::string Key(int column, int row) { return OfflineMapTileStore::BuildTileKey(18, column, row); }

class MapViewTilesTest : public ::testing::Test {
protected:
    // Shows a lone position so that the view's top-left corner lies `left`
    // and `top` world pixels into tile (Column, Row) at zoom 18.
    void ShowAt(double left, double top, int column = Column, int row = Row) {
        // The view is 348 x 476, so adding half of it, 174 and 238, turns the wanted top-left
        // corner into the centre that the view is given.
        const double x = column * 256.0 + left + 174.0;
        const double y = row * 256.0 + top + 238.0;
        // Clearing first makes the next position count as new; a position that merely moves would
        // not refit. It also removes the tiles of an earlier call, so each call starts with none.
        scene.view->ConfigureRoute(nullptr, std::nullopt, std::nullopt);
        scene.view->ConfigureRoute(nullptr, WebMercatorProjection::WorldPixelsToGeo(x, y, 18, 256),
                                   std::nullopt);
        ASSERT_EQ(scene.view->Zoom(), 18);
    }
    std::vector<std::string> CandidateKeys() const {
        std::vector<std::string> keys;
        // The wrapped column is the one used in keys and requests. The order is kept, so the first
        // key belongs to the tile nearest the centre.
        for (const auto& c : scene.view->TileCandidates()) keys.push_back(Key(c.wrappedX, c.y));
        return keys;
    }
    int LinesContaining(const std::string& fragment) const {
        const auto lines = log.Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(fragment) != std::string::npos;
        }));
    }
    std::string Id() const { return std::to_string(scene.view->InstanceId()); }

    MapTestDirs dirs;
    FakeTileServer server;
    Engine::LogCapture log;
    MapViewScene scene;
};

TEST_F(MapViewTilesTest, TheViewShowsTwoOrThreeColumnsAndRows) {
    const struct {
        double left, top;
        // With left at 10 the view covers pixels 10 to 358 and touches 2 columns; with 200 it
        // reaches 548, past 512, and touches 3. In height, 10 to 486 gives 2 rows and 100 to 576
        // gives 3. The counts are the products.
        std::size_t tiles;
    } cases[] = {{10, 10, 4}, {200, 10, 6}, {10, 100, 6}, {200, 100, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << ", " << c.top);
        ShowAt(c.left, c.top);
        EXPECT_EQ(scene.view->TileCandidates().size(), c.tiles);
        EXPECT_EQ(scene.view->ActiveTileCount(), c.tiles);
        const auto& candidates = scene.view->TileCandidates();
        EXPECT_TRUE(std::is_sorted(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
            return a.distanceFromCenter < b.distanceFromCenter;
        }));
    }
}

TEST_F(MapViewTilesTest, TilesArePlacedFromTheTopLeftAndTheNearestMissingOneLoadsFirst) {
    ShowAt(10, 10);
    auto* image = scene.view->TileImage(Key(Column, Row));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->gameObject()->name, "Tile_18_166829_81891");
    EXPECT_EQ(image->gameObject()->parent()->name, "Tiles");
    auto* rect = image->rectTransform();
    // The pivot is the tile's top-left corner and y grows upwards, so a tile that starts 10 pixels
    // before the view in both directions sits at -10, 10. Its diagonal neighbour is 256 further
    // each way: 246, -246.
    EXPECT_EQ(rect->anchoredPosition, Engine::Vector2(-10, 10));
    EXPECT_EQ(rect->sizeDelta, Engine::Vector2(256, 256));
    EXPECT_EQ(rect->pivot, Engine::Vector2(0, 1));
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_EQ(image->color, PendingColor);
    EXPECT_EQ(scene.view->TileImage(Key(Column + 1, Row + 1))->rectTransform()->anchoredPosition,
              Engine::Vector2(246, -246));

    ASSERT_EQ(server.requests.size(), 3u);
    // The view's centre lies 184 and 248 pixels into this tile, still inside it, so it is the
    // nearest one and goes first.
    EXPECT_EQ(server.requests[0].url, OsmUrl(Key(Column, Row)));
    const auto keys = CandidateKeys();
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(server.requests[i].url, OsmUrl(keys[i]));
    // Pending is 0 and Loading is 1 although four tiles are missing: the first load starts before
    // the others have been queued.
    EXPECT_TRUE(log.Has(Engine::LogType::Info,
                        "[Pexor API] Map tile load start: Key=18/166829/81891 Instance=" + Id() +
                            " Active=1 Pending=0 Loading=1"));
    EXPECT_TRUE(log.Has(Engine::LogType::Info,
                        "[Pexor API] Map tile viewport refreshed: Instance=" + Id() + " Zoom=18 Tiles=4"));
}

TEST_F(MapViewTilesTest, AtMostThreeLoadsRunAndTheRestWaitInTheQueue) {
    ShowAt(200, 100);
    EXPECT_EQ(server.requests.size(), 3u);
    EXPECT_EQ(scene.view->ActiveTileLoadCount(), 3);
    EXPECT_EQ(scene.view->PendingTileLoadCount(), 6u);
    // Loading counts running and queued tiles together: 3 + 6 = 9.
    EXPECT_EQ(scene.view->LoadingTileCount(), 9u);

    Engine::Runtime::Step(1.0 / 30.0);  // the first three answers arrive; the next three start
    EXPECT_EQ(server.requests.size(), 6u);
    EXPECT_EQ(scene.view->ActiveTileLoadCount(), 3);
    EXPECT_EQ(scene.view->PendingTileLoadCount(), 3u);
    EXPECT_EQ(scene.view->TileImage(CandidateKeys()[0])->color, Engine::UI::Color::White());
    EXPECT_NE(scene.view->TileImage(CandidateKeys()[0])->texture, nullptr);

    Engine::Runtime::Step(1.0 / 30.0);
    Engine::Runtime::Step(1.0 / 30.0);
    // Two more steps bring the remaining answers, three at a time, and the last one leaves nothing
    // to start.
    EXPECT_EQ(server.requests.size(), 9u);
    EXPECT_EQ(scene.view->ActiveTileLoadCount(), 0);
    EXPECT_EQ(scene.view->LoadingTileCount(), 0u);
    // Comparing the whole list shows that the queue is served in candidate order across all three
    // rounds, and that no tile is requested twice.
    EXPECT_EQ(server.Urls(), [&] {
        std::vector<std::string> urls;
        for (const auto& key : CandidateKeys()) urls.push_back(OsmUrl(key));
        return urls;
    }());  // nearest the centre first
    for (const auto& key : CandidateKeys()) EXPECT_NE(scene.view->TileImage(key)->texture, nullptr);
    EXPECT_TRUE(log.Has(Engine::LogType::Info, "[Pexor API] Map tile ready: Instance=" + Id() +
                                                   " Key=18/166829/81891 Source=network"));
}

TEST_F(MapViewTilesTest, TilesTheStoreHasArePaintedWithinTheRefresh) {
    for (int dx = 0; dx < 2; ++dx)
        for (int dy = 0; dy < 2; ++dy) dirs.WritePackagedTile(Key(Column + dx, Row + dy), TilePng(Red));
    ShowAt(10, 10);
    // No step has run since ShowAt, so these pictures were set during the refresh itself, without
    // passing through the load queue.
    EXPECT_TRUE(server.requests.empty());
    EXPECT_EQ(scene.view->LoadingTileCount(), 0u);
    for (const auto& key : CandidateKeys()) {
        EXPECT_NE(scene.view->TileImage(key)->texture, nullptr);
        EXPECT_EQ(scene.view->TileImage(key)->color, Engine::UI::Color::White());
    }
}

TEST_F(MapViewTilesTest, NearTheWorldsCornerRowsStopAndColumnsWrap) {
    // The centre lies at 50, 100, so the view covers -124 to 224 across and -138 to 338 down. That
    // touches columns -1 and 0 and rows -1 to 1.
    ShowAt(-124, -138, 0, 0);  // the view's top-left corner lies beyond both edges
    const auto& candidates = scene.view->TileCandidates();
    ASSERT_EQ(candidates.size(), 4u);  // columns -1 and 0, rows 0 and 1; row -1 is not placed
    for (const auto& c : candidates) EXPECT_GE(c.y, 0);
    auto* east = scene.view->TileImage(Key((1 << 18) - 1, 0));
    ASSERT_NE(east, nullptr);
    EXPECT_EQ(east->gameObject()->name, "Tile_18_262143_0");
    // Column -1 wraps to the last one, 262143, in its key and name, but is placed by its unwrapped
    // number: -256 + 124 = -132. Using the wrapped number would put it far off to the right.
    EXPECT_EQ(east->rectTransform()->anchoredPosition, Engine::Vector2(-256 + 124, -138));
}

TEST_F(MapViewTilesTest, AFailedTileWaitsThirtySecondsBeforeARefreshLoadsItAgain) {
    const std::string key = Key(Column, Row);
    server.Answer(OsmUrl(key), {}, 404);
    ShowAt(10, 10);
    Engine::Runtime::Step(1.0 / 30.0);
    const auto warnings = log.Lines(Engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 2u);
    // rfind with position 0 matches only at the start of the line, so this compares a prefix and
    // leaves the error text at its end open.
    EXPECT_EQ(warnings[0].rfind("[Pexor API] Map tile load failed: Instance=" + Id() + " Key=" + key +
                                    " Error=Code=404 Error=",
                                0),
              0u)
        << warnings[0];
    EXPECT_EQ(warnings[1], "[Pexor API] Map tile all attempts failed: Instance=" + Id() + " Key=" + key +
                               " RetryAfter=30s");
    EXPECT_EQ(scene.view->TileImage(key)->color, PendingColor);

    const auto requestsFor = [&] {
        const auto urls = server.Urls();
        return std::count(urls.begin(), urls.end(), OsmUrl(key));
    };
    // The failure came on the first step, so 20 seconds later the window is still closed and the
    // refresh must not ask again. After another 10.5 seconds, 30.5 in total, the next drag may.
    Engine::Runtime::Step(20.0);
    scene.DragBy(5, 0);  // a refresh inside the window
    EXPECT_EQ(requestsFor(), 1);
    Engine::Runtime::Step(10.5);
    scene.DragBy(-5, 0);
    EXPECT_TRUE(log.Has(Engine::LogType::Info,
                        "[Pexor API] Map tile retry window opened: Instance=" + Id() + " Key=" + key));
    EXPECT_EQ(requestsFor(), 2);
}

TEST_F(MapViewTilesTest, DisablingAbandonsLoadsAndEnablingWithAPendingRefreshStartsAfresh) {
    // All four visible tiles are held, so the loads stay in flight until the view itself gives
    // them up.
    for (const int dx : {0, 1})
        for (const int dy : {0, 1}) server.held.insert(OsmUrl(Key(Column + dx, Row + dy)));
    ShowAt(10, 10);
    EXPECT_EQ(WebRequest::InFlightCount(), 3u);

    scene.view->SetEnabled(false);
    // The line reports the counts as they were before the clean-up, 3 running and 1 queued, while
    // the checks after it find them at zero.
    EXPECT_TRUE(log.Has(Engine::LogType::Info, "[Pexor API] OsmTileMapView OnDisable: Instance=" + Id() +
                                                   " ActiveInHierarchy=True Enabled=False ActiveLoads=3 "
                                                   "Pending=1 Loading=4"));
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    EXPECT_EQ(scene.view->ActiveTileLoadCount(), 0);
    EXPECT_EQ(scene.view->LoadingTileCount(), 0u);
    EXPECT_EQ(scene.view->ActiveTileCount(), 4u);  // placed tiles stay

    const double x = scene.view->CenterPixelX();
    scene.view->ConfigureRoute(nullptr, WebMercatorProjection::WorldPixelsToGeo(x, 0, 18, 256), std::nullopt);
    EXPECT_EQ(server.requests.size(), 3u);  // no refresh while disabled
    scene.view->SetEnabled(true);
    // The abandoned loads are requested again, up to the limit of three, which makes 3 + 3
    // requests.
    EXPECT_EQ(server.requests.size(), 6u);
    EXPECT_EQ(scene.view->ActiveTileLoadCount(), 3);
    Engine::Runtime::Step(1.0);
    EXPECT_FALSE(log.Contains("Map tile load failed"));  // the abandoned loads never report
}

TEST_F(MapViewTilesTest, AQueuedTileThatReachedTheCacheIsDroppedAndPaintedByTheNextRefresh) {
    ShowAt(200, 100);
    const std::string fourth = CandidateKeys()[3];
    // The tile is first in the queue at this point, so the view has already decided to load it and
    // must look at the store again when its turn comes.
    dirs.WritePackagedTile(fourth, TilePng(Red));  // as if the preloader had fetched it
    Engine::Runtime::Step(1.0 / 30.0);
    const auto urls = server.Urls();
    EXPECT_EQ(std::count(urls.begin(), urls.end(), OsmUrl(fourth)), 0);
    // The dropped tile doesn't use up a load slot: the next three in the queue start instead,
    // giving 3 + 3 requests.
    EXPECT_EQ(server.requests.size(), 6u);
    // Dropping the tile from the queue doesn't paint it, so it keeps the waiting colour until the
    // drag below causes a refresh.
    EXPECT_EQ(scene.view->TileImage(fourth)->texture, nullptr);
    EXPECT_EQ(scene.view->TileImage(fourth)->color, PendingColor);

    scene.DragBy(4, 0);
    EXPECT_NE(scene.view->TileImage(fourth)->texture, nullptr);
    EXPECT_EQ(scene.view->TileImage(fourth)->color, Engine::UI::Color::White());
}

TEST_F(MapViewTilesTest, TheViewportLineIsWrittenOnlyWhenTheTileCountOrZoomChanges) {
    ShowAt(30, 30);
    scene.DragBy(5, 0);
    scene.DragBy(0, -5);
    // The drags move the corner from 30, 30 to 25, 35. The view then ends at 35 + 476 = 511, just
    // short of the third row at 512, so the count stays at 4 and no second line is due.
    EXPECT_EQ(LinesContaining("Map tile viewport refreshed"), 1);
    scene.view->ZoomOut();
    EXPECT_EQ(LinesContaining("Map tile viewport refreshed"), 2);
}

TEST_F(MapViewTilesTest, AViewWithoutWidthLeavesItsTilesAsTheyWere) {
    ShowAt(10, 10);
    scene.viewRect->sizeDelta = {0, 476};
    // The step gives the view a frame with its new size. Neither that nor the zoom below may place
    // tiles in a view without width, so the zoom 18 tile is still found at its old position.
    Engine::Runtime::Step(1.0 / 30.0);
    EXPECT_EQ(scene.view->ActiveTileCount(), 4u);
    scene.view->ZoomOut();
    EXPECT_EQ(scene.view->ActiveTileCount(), 4u);
    EXPECT_EQ(scene.view->TileImage(Key(Column, Row))->rectTransform()->anchoredPosition,
              Engine::Vector2(-10, 10));
}

TEST_F(MapViewTilesTest, ClearingTheMapDestroysItsTileImages) {
    ShowAt(10, 10);
    // The container is looked up before clearing, so that its children can be counted afterwards.
    Engine::GameObject* tiles = scene.view->gameObject()->FindChild("Tiles");
    scene.view->ConfigureRoute(nullptr, std::nullopt, std::nullopt);
    EXPECT_EQ(scene.view->ActiveTileCount(), 0u);
    // The view forgets its tiles at once, but the image objects are counted only after a frame has
    // passed.
    Engine::Runtime::Step(1.0 / 30.0);
    EXPECT_EQ(tiles->childCount(), 0u);
}

TEST_F(MapViewTilesTest, LifecycleLines) {
    EXPECT_TRUE(log.Has(Engine::LogType::Info, "[Pexor API] OsmTileMapView Awake: Instance=" + Id() +
                                                   " ActiveInHierarchy=True Enabled=True ActiveLoads=0 "
                                                   "Pending=0 Loading=0"));
    EXPECT_TRUE(log.Contains("[Pexor API] OsmTileMapView OnEnable: Instance=" + Id()));
    Engine::Object::Destroy(scene.view);
    Engine::Runtime::Step(1.0 / 30.0);
    // The text stops before the number because Id() reads the view, which has been destroyed by
    // now.
    EXPECT_TRUE(log.Contains("[Pexor API] OsmTileMapView OnDestroy: Instance="));
}

}  // namespace
}  // namespace Pexor::Features::UI::Testing
