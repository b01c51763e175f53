// The tiles and the manifest packaged with the app.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/io/json_utility.h"
#include "engine/io/resources.h"
#include "src/map/offline_map_tile_manifest_dto.h"
#include "src/map/offline_map_tile_store.h"
#include "src/map/web_mercator_projection.h"

namespace Pexor::Features::UI {
namespace {

// Works on the real packaged files, not on fixtures, so a failure here means that the assets and
// the code disagree. Each test gets a freshly parsed manifest.
class PackagedMapTilesTest : public ::testing::Test {
protected:
    // The root has to be set before the manifest is loaded by its resource path. The ASSERT macros
    // leave SetUp at the first failure, and gtest then skips the test body, so the tests can use
    // the manifest without checking it again.
    void SetUp() override {
        Engine::Resources::SetRoot(resources);
        const auto text = Engine::Resources::LoadText(OfflineMapTileStore::ManifestResourcePath);
        ASSERT_TRUE(text) << "no packaged manifest";
        auto parsed = Engine::JsonUtility::FromJson<OfflineMapTileManifestDto>(*text);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        manifest = *parsed.value;
    }
    // The root is shared by the whole process, so it is emptied again for the tests that run
    // later.
    void TearDown() override { Engine::Resources::SetRoot({}); }

    const std::filesystem::path resources = std::filesystem::path(PEXOR_SOURCE_DIR) / "assets" / "Resources";
    OfflineMapTileManifestDto manifest;
};

TEST_F(PackagedMapTilesTest, EveryPublicRouteHasItsTilesAndEachIsAPackagedTile) {
    std::ifstream in(resources / "Pexor" / "routes.demo.json");
    const auto catalog = nlohmann::json::parse(in);
    std::set<std::string> listed;
    for (const char* routeId :
         {"kazan-20-kremlin", "kazan-40-kremlin-baumana", "kazan-60-kremlin-baumana-tatar"}) {
        SCOPED_TRACE(routeId);
        const OfflineRouteTileManifestDto* entry = nullptr;
        for (const auto& route : manifest.routes)
            if (route.routeId == routeId) entry = &route;
        // Fatal, because the lines below read through the pointer.
        ASSERT_NE(entry, nullptr);
        const std::set<std::string> tiles(entry->tiles.begin(), entry->tiles.end());
        EXPECT_EQ(tiles.size(), entry->tiles.size()) << "a tile listed twice";
        listed.insert(tiles.begin(), tiles.end());

        // Every point of the route, with the tiles round it, at every zoom the view uses.
        for (const auto& route : catalog["routes"]) {
            if (route["id"] != routeId) continue;
            for (const auto& point : route["points"])
                for (int zoom = OfflineMapTileStore::MinZoom; zoom <= OfflineMapTileStore::MaxZoom; ++zoom) {
                    // World pixels divided by the tile size and cut to a whole number give the
                    // tile's column and row. For x = 21354300 the column is 83415 (83415 * 256 =
                    // 21354240), so the loops below ask for columns 83414 to 83416: nine tiles for
                    // each point and zoom.
                    const auto p = WebMercatorProjection::GeoToWorldPixels(
                        point["geo"]["latitude"], point["geo"]["longitude"], zoom, 256);
                    for (int dx = -1; dx <= 1; ++dx)
                        for (int dy = -1; dy <= 1; ++dy)
                            EXPECT_TRUE(tiles.contains(OfflineMapTileStore::BuildTileKey(
                                zoom, static_cast<int>(p.x / 256) + dx, static_cast<int>(p.y / 256) + dy)))
                                << point["id"] << " z" << zoom;
                }
        }
    }
    // Checks both directions: a tile of these routes that the overall list lacks fails, and so
    // does a tile in that list that none of these routes uses.
    EXPECT_EQ(listed, std::set<std::string>(manifest.tiles.begin(), manifest.tiles.end()));

    for (const auto& key : listed) {
        int zoom = 0, x = 0, y = 0;
        ASSERT_TRUE(OfflineMapTileStore::TryParseTileKey(key, zoom, x, y)) << key;
        OfflineMapTileStore::TexturePtr texture;
        ASSERT_TRUE(OfflineMapTileStore::TryGetTexture(key, texture)) << key;
        EXPECT_EQ(texture->width(), 256);
        EXPECT_EQ(texture->height(), 256);
    }

    std::size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resources / "Pexor" / "MapTiles"))
        if (entry.path().extension() == ".png") ++files;
    EXPECT_EQ(files, listed.size()) << "a packaged tile that no route lists";
}

TEST_F(PackagedMapTilesTest, TheManifestTemplateIsTheHttpsTileServer) {
    // With position 0, rfind can match only at the very start, so this is a prefix test.
    EXPECT_EQ(manifest.tileUrlTemplate.rfind("https://", 0), 0u);
    EXPECT_EQ(OfflineMapTileStore::BuildTileUrl("17/83415/40947"),
              "https://tile.openstreetmap.org/17/83415/40947.png");
}

}  // namespace
}  // namespace Pexor::Features::UI
