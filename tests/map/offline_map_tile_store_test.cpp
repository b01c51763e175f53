/*
 * Drives the tile store through its static calls, first with an in-memory transport and then over
 * real loopback sockets, and checks what lands in the result, the memory cache, the tile folder
 * and the log. A load looks in memory, then among the packaged tiles, then in the persistent
 * folder, and reaches the network only after all three miss. Cached tiles are reported in the
 * load's first step, while downloads need frames to be stepped. The URL template and the memory
 * cache are shared state that Runtime::Reset returns to a fresh start. A reset also drops the
 * installed transport, so a test that goes on downloading must create another fake server.
 */
#include "src/map/offline_map_tile_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/sha256.h"
#include "support/ended_process.h"
#include "support/loopback_http_server.h"
#include "support/silent_tcp_server.h"
#include "support/step_until.h"
#include "support/streamed_body.h"
#include "tests/map/map_test_support.h"

namespace Pexor::Features::UI::Testing {
namespace {

using Store = OfflineMapTileStore;

TEST(TileKeyTest, KeysAreZoomColumnRowInPlainDigits) {
    EXPECT_EQ(Store::BuildTileKey(17, 83414, 40945), "17/83414/40945");
    EXPECT_EQ(Store::BuildTileKey(16, 0, 0), "16/0/0");
}

// Covers syntax, zoom range and grid bounds in one table. Rejected keys list zeros because the
// parser is expected to clear its outputs, not just return false.
TEST(TileKeyTest, ParsingAcceptsOnlyThreeIntegersInTheZoomRange) {
    struct Case {
        const char* key;
        bool valid;
        int zoom, x, y;
    };
    // 2147483648 is one more than a 32-bit int holds, so that key fails as a number. 2147483647
    // does fit and is refused by the grid check instead, since zoom 18 ends at 262143.
    const Case cases[] = {
        {"16/0/0", true, 16, 0, 0},
        {"18/100000/50000", true, 18, 100000, 50000},
        {"17/+5/ 7", true, 17, 5, 7},  // integer syntax: a sign and white space round a part
        {"15/1/1", false, 0, 0, 0},
        {"19/1/1", false, 0, 0, 0},
        {"17/-1/0", false, 0, 0, 0},
        {"17/0/-1", false, 0, 0, 0},
        {"17/1", false, 0, 0, 0},
        {"17//1", false, 0, 0, 0},
        {"17/1/1/1", false, 0, 0, 0},
        {"a/1/1", false, 0, 0, 0},
        {"17/1.5/1", false, 0, 0, 0},
        {"17/2147483648/1", false, 0, 0, 0},
        {"17/../1", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"   ", false, 0, 0, 0},
        // Inside the grid of the zoom: 2^zoom columns and rows.
        {"16/65535/65535", true, 16, 65535, 65535},
        {"18/262143/262143", true, 18, 262143, 262143},
        {"16/65536/0", false, 0, 0, 0},
        {"16/0/65536", false, 0, 0, 0},
        {"18/262144/1", false, 0, 0, 0},
        {"18/2147483647/2147483647", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts from a value that no case expects, so a parser that left its outputs untouched on
        // failure would be noticed.
        int zoom = -9, x = -9, y = -9;
        EXPECT_EQ(Store::TryParseTileKey(c.key, zoom, x, y), c.valid);
        EXPECT_EQ(zoom, c.zoom);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        if (!c.valid) {
            // A key that does not parse has no URL either. The empty string is how a load learns
            // that there is nothing to request.
            EXPECT_EQ(Store::BuildTileUrl(c.key), "");
        }
    }
}

// Both members are built before a test body runs, so the store's first look at the manifest or the
// cache already goes to the private folders, and every warning from the body is captured.
class TileStoreTest : public ::testing::Test {
protected:
    MapTestDirs dirs;
    Engine::LogCapture log;
};

TEST_F(TileStoreTest, UrlsComeFromTheDefaultTemplateWithoutAManifest) {
    EXPECT_EQ(Store::BuildTileUrl("17/83414/40945"), "https://tile.openstreetmap.org/17/83414/40945.png");
}

TEST_F(TileStoreTest, ManifestTemplatesInEitherPlaceholderFormGiveTheSameUrls) {
    // Both forms must give the same URL, so a template kept from the first pass would hide a
    // failure in the second. The reset inside the loop is what makes the second form count.
    for (const char* manifestTemplate :
         {"https://tiles.example/{z}/{x}/{y}.png?v=1", "https://tiles.example/{0}/{1}/{2}.png?v=1"}) {
        SCOPED_TRACE(manifestTemplate);
        Engine::Runtime::Reset();  // a fresh start reads the manifest again
        dirs.WriteManifest(std::string("{\"version\":\"1\",\"tileUrlTemplate\":\"") + manifestTemplate +
                           "\"}");
        EXPECT_EQ(Store::BuildTileUrl("18/1/2"), "https://tiles.example/18/1/2.png?v=1");
    }
}

// The template is settled by the first URL built, not by the first file written, so the order of
// writes, sets and builds in this test matters.
TEST_F(TileStoreTest, TheManifestIsReadOnceAndOnlyUntilATemplateIsSet) {
    dirs.WriteManifest(R"({"tileUrlTemplate":"https://a.example/{z}/{x}/{y}.png"})");
    Store::SetTileUrlTemplate("   ");  // blank: ignored, the manifest still counts
    EXPECT_EQ(Store::BuildTileUrl("16/1/2"), "https://a.example/16/1/2.png");
    // Names another host, so that reading the manifest a second time would show up in the next
    // URL.
    dirs.WriteManifest(R"({"tileUrlTemplate":"https://b.example/{z}/{x}/{y}.png"})");
    EXPECT_EQ(Store::BuildTileUrl("16/1/2"), "https://a.example/16/1/2.png");  // settled for this run

    Engine::Runtime::Reset();
    // The b.example manifest is still on disk, so this also shows a set template winning over a
    // readable one. Nothing is appended to the template: without .png in it, the URL has none.
    Store::SetTileUrlTemplate("https://c.example/{z}/{x}/{y}");
    EXPECT_EQ(Store::BuildTileUrl("16/1/2"), "https://c.example/16/1/2");  // the manifest is never read
}

TEST_F(TileStoreTest, ABrokenManifestLeavesTheDefaultTemplate) {
    // In order: an empty file, blanks, malformed JSON, a root that is not an object, a blank
    // template and a missing one. Each pass needs its own reset, or the default settled by the
    // first would answer for the rest.
    for (const char* text :
         {"", "  ", "{not json", "[]", R"({"tileUrlTemplate":"  "})", R"({"zooms":[16]})"}) {
        SCOPED_TRACE(text);
        Engine::Runtime::Reset();
        dirs.WriteManifest(text);
        EXPECT_EQ(Store::BuildTileUrl("16/1/2"), "https://tile.openstreetmap.org/16/1/2.png");
    }
}

// Each layer holds the same key in its own colour: red packaged, green persistent, blue from the
// server. Packaged and persistent hits both report "cache" as their source, so only the pixel
// tells them apart. The layers are then removed one at a time to uncover the next.
TEST_F(TileStoreTest, LookupOrderIsMemoryThenPackagedThenPersistentThenNetwork) {
    FakeTileServer server;
    const std::string key = "17/83414/40945";
    server.Answer(OsmUrl(key), TilePng(Blue));
    dirs.WritePackagedTile(key, TilePng(Red));
    dirs.WritePersistentTile(key, TilePng(Green));

    StoreLoad packaged(key);  // found in its first step, without a frame
    ASSERT_TRUE(packaged.result);
    EXPECT_EQ(packaged.result->source, "cache");
    EXPECT_EQ(packaged.result->texture->GetPixel(0, 0), Red);

    Engine::Runtime::Reset();  // a fresh start: the memory cache is empty again
    // Only the packaged copy goes. The green file must have survived the packaged hit for the next
    // load to find it.
    std::filesystem::remove_all(dirs.resources() / "Pexor" / "MapTiles");
    StoreLoad persistent(key);
    ASSERT_TRUE(persistent.result);
    EXPECT_EQ(persistent.result->source, "cache");
    EXPECT_EQ(persistent.result->texture->GetPixel(0, 0), Green);

    Engine::Runtime::Reset();
    std::filesystem::remove(dirs.persistentFile(key));
    FakeTileServer network;  // the reset removed the first transport
    StoreLoad download(key);
    EXPECT_FALSE(download.result);  // the answer comes in a later frame
    ASSERT_TRUE(download.Finish());
    EXPECT_TRUE(download.result->success);
    EXPECT_EQ(download.result->source, "network");
    EXPECT_EQ(download.result->key, key);
    EXPECT_EQ(download.result->error, "");
    EXPECT_EQ(download.result->texture->GetPixel(0, 0), Blue);
    // Exactly one request, with the whole of it pinned: method, URL, time limit, size limit and
    // headers. A change to any of these in the store has to be made here too.
    ASSERT_EQ(network.requests.size(), 1u);
    const auto& request = network.requests[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.url, OsmUrl(key));
    EXPECT_EQ(request.timeoutSeconds, 12);
    EXPECT_EQ(request.maxResponseBytes, 1024u * 1024u);
    EXPECT_EQ(request.headers,
              (std::vector<WebRequest::Header>{{"Accept", "image/png"},
                                               {"User-Agent", "PexorAR/0.1 Maelo offline map"}}));
    EXPECT_EQ(MapTestDirs::ReadFile(dirs.persistentFile(key)), TilePng(Blue));  // the bytes as received

    // The memory cache now answers before a packaged tile.
    dirs.WritePackagedTile(key, TilePng(Red));
    OfflineMapTileStore::TexturePtr texture;
    // Only memory can give blue without a second request here: the packaged copy is now red, and
    // the request count below stays at one.
    ASSERT_TRUE(Store::TryGetTexture(key, texture));
    EXPECT_EQ(texture->GetPixel(0, 0), Blue);
    EXPECT_EQ(network.requests.size(), 1u);
}

TEST_F(TileStoreTest, APersistentTileIsDecodedOnceAndThenServedFromMemory) {
    const std::string key = "18/166829/81891";
    dirs.WritePersistentTile(key, TilePng(Green));
    OfflineMapTileStore::TexturePtr texture;
    ASSERT_TRUE(Store::TryGetTexture(key, texture));
    EXPECT_EQ(texture->width(), 256);
    EXPECT_TRUE(Store::MemoryTiles().contains(key));

    // With the file gone, a second hit can only come from memory. Comparing the pointers shows
    // that the same texture is handed out, not an equal one decoded again.
    std::filesystem::remove(dirs.persistentFile(key));
    OfflineMapTileStore::TexturePtr again;
    ASSERT_TRUE(Store::TryGetTexture(key, again));
    EXPECT_EQ(again, texture);
}

// The 256 x 256 rule applies to persistent and downloaded tiles only; packaged ones keep their own
// dimensions, here 64 x 32.
TEST_F(TileStoreTest, APackagedTileIsTakenAsItIsWhateverItsSize) {
    dirs.WritePackagedTile("16/5/5", TilePng(Red, 64, 32));
    OfflineMapTileStore::TexturePtr texture;
    ASSERT_TRUE(Store::TryGetTexture("16/5/5", texture));
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->height(), 32);
}

// A bad file counts as a miss and is neither deleted nor remembered as bad. Each lookup therefore
// reads it again and warns again, which is why two calls give two identical lines.
TEST_F(TileStoreTest, BadPersistentFilesAreSkippedWithAWarningAndKeptUntilADownloadReplacesThem) {
    const std::string key = "17/10/20";
    const std::vector<std::uint8_t> garbage{'n', 'o', 't', ' ', 'p', 'n', 'g'};
    dirs.WritePersistentTile(key, garbage);
    OfflineMapTileStore::TexturePtr texture;
    EXPECT_FALSE(Store::TryGetTexture(key, texture));
    EXPECT_FALSE(Store::TryGetTexture(key, texture));
    EXPECT_EQ(log.Lines(Engine::LogType::Warning),
              (std::vector<std::string>{"[Pexor API] Offline map tile decode failed: Key=17/10/20 Bytes=7",
                                        "[Pexor API] Offline map tile decode failed: Key=17/10/20 Bytes=7"}));
    EXPECT_EQ(MapTestDirs::ReadFile(dirs.persistentFile(key)), garbage);

    // A valid PNG this time, so decoding succeeds and the size check alone turns it away.
    dirs.WritePersistentTile(key, TilePng(Red, 512, 512));
    EXPECT_FALSE(Store::TryGetTexture(key, texture));
    EXPECT_TRUE(
        log.Has(Engine::LogType::Warning, "[Pexor API] Offline map tile dimensions invalid: Key=17/10/20"));

    FakeTileServer server;
    // Memory and the packaged folder hold nothing and the 512 x 512 file is refused, so the load
    // falls through to the server, whose tile then overwrites the bad file.
    StoreLoad load(key);
    ASSERT_TRUE(load.Finish());
    EXPECT_TRUE(load.result->success);
    EXPECT_EQ(load.result->source, "network");
    EXPECT_EQ(MapTestDirs::ReadFile(dirs.persistentFile(key)), TilePng(Blue));
}

TEST_F(TileStoreTest, AnUnreadablePersistentFileIsAReadFailure) {
    const std::string key = "17/10/21";
    // A folder exists at the path but cannot be read as a file, which separates a read failure
    // from both a missing tile and a failed decode. The store must leave the folder in place.
    std::filesystem::create_directories(dirs.persistentFile(key));  // a folder where the file should be
    OfflineMapTileStore::TexturePtr texture;
    EXPECT_FALSE(Store::TryGetTexture(key, texture));
    EXPECT_TRUE(log.Has(Engine::LogType::Warning,
                        "[Pexor API] Offline map tile cache read failed: Key=17/10/21 Error=Is a directory"));
    EXPECT_TRUE(std::filesystem::is_directory(dirs.persistentFile(key)));
}

// Four different reasons for refusal end in the same result error, so the warning is what tells
// them apart. In each case neither the disk nor the memory cache may keep the tile.
TEST_F(TileStoreTest, DownloadsThatAreNoTileAreRejectedAndNeverWritten) {
    FakeTileServer server;
    // The store refuses this image as it would the placeholder.
    const auto placeholder = PaddedPng(TilePng(Red), 2049);
    // The digest is swapped for that of a well-formed 256 x 256 image, which passes the decode and
    // size checks. Only the hash comparison can refuse it.
    Store::SetPlaceholderSha256ForTesting(Engine::Sha256::HexDigest(placeholder));
    struct Case {
        const char* key;
        std::vector<std::uint8_t> body;
        const char* warning;
    };
    // The null warning marks the empty body, for which the log is not checked.
    const std::vector<Case> cases = {
        {"17/1/1", TilePng(Red, 512, 512), "[Pexor API] Offline map tile dimensions invalid: Key=17/1/1"},
        {"17/1/2",
         {'<', 'h', 't', 'm', 'l', '>'},
         "[Pexor API] Offline map tile decode failed: Key=17/1/2 Bytes=6"},
        {"17/1/3", {}, nullptr},
        {"17/1/5", placeholder, "[Pexor API] Rejected Carto API-key placeholder: Key=17/1/5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Clearing for each case lets the log be compared with a single line, so an additional
        // warning would fail the test as well.
        log.Clear();
        server.Answer(OsmUrl(c.key), c.body);
        StoreLoad load(c.key);
        ASSERT_TRUE(load.Finish());
        EXPECT_FALSE(load.result->success);
        EXPECT_EQ(load.result->source, "network");
        EXPECT_EQ(load.result->error, "Downloaded tile could not be decoded.");
        EXPECT_EQ(load.result->texture, nullptr);
        EXPECT_FALSE(std::filesystem::exists(dirs.persistentFile(c.key)));
        EXPECT_FALSE(Store::MemoryTiles().contains(c.key));
        if (c.warning) {
            EXPECT_EQ(log.Lines(Engine::LogType::Warning), std::vector<std::string>{c.warning});
        }
    }

    // A body of the placeholder's length that is not the placeholder is an ordinary tile.
    log.Clear();
    // Same length as the refused image but another colour, hence another digest. It proves that
    // length alone does not condemn a tile.
    const auto padded = PaddedPng(TilePng(Green), 2049);
    ASSERT_EQ(padded.size(), 2049u);
    server.Answer(OsmUrl("17/1/4"), padded);
    StoreLoad load("17/1/4");
    ASSERT_TRUE(load.Finish());
    EXPECT_TRUE(load.result->success);
    EXPECT_FALSE(log.Contains("Rejected Carto API-key placeholder"));
}

// A status code, a connection error and an oversized body all arrive as "Code=... Error=...". The
// code is 0 when no response came, and stays 200 when the response was fine but too long.
TEST_F(TileStoreTest, FailedRequestsReportTheCodeAndTheRequestsError) {
    FakeTileServer server;
    server.Answer(OsmUrl("17/2/1"), {}, 404);
    server.Fail(OsmUrl("17/2/2"), WebRequest::Result::ConnectionError, "Could not resolve host");

    StoreLoad notFound("17/2/1");
    ASSERT_TRUE(notFound.Finish());
    EXPECT_FALSE(notFound.result->success);
    EXPECT_EQ(notFound.result->source, "network");
    // Only the start is compared for the 404, leaving the wording of the error text free.
    EXPECT_EQ(notFound.result->error.rfind("Code=404 Error=", 0), 0u) << notFound.result->error;

    StoreLoad offline("17/2/2");
    ASSERT_TRUE(offline.Finish());
    EXPECT_EQ(offline.result->error, "Code=0 Error=Could not resolve host");
    EXPECT_FALSE(std::filesystem::exists(dirs.persistentFile("17/2/2")));

    // A tile past the limit is a failed request too, whatever it holds.
    auto huge = PaddedPng(TilePng(Green), Store::MaxTileBytes + 1);
    server.Answer(OsmUrl("17/2/3"), huge);
    StoreLoad tooLarge("17/2/3");
    ASSERT_TRUE(tooLarge.Finish());
    EXPECT_FALSE(tooLarge.result->success);
    EXPECT_EQ(tooLarge.result->source, "network");
    EXPECT_EQ(tooLarge.result->error, "Code=200 Error=Response larger than 1048576 bytes.");
    EXPECT_FALSE(std::filesystem::exists(dirs.persistentFile("17/2/3")));
    // The byte removed is the last of the closing chunk's checksum. The image is expected to
    // decode without it, so the size is what decides between the two cases.
    huge.pop_back();  // at the limit it is an ordinary tile
    server.Answer(OsmUrl("17/2/4"), huge);
    StoreLoad atTheLimit("17/2/4");
    ASSERT_TRUE(atTheLimit.Finish());
    EXPECT_TRUE(atTheLimit.result->success) << atTheLimit.result->error;
    EXPECT_TRUE(log.Lines(Engine::LogType::Warning).empty());  // the callers log outcomes
}

// The first key fails on its zoom and the second on the grid. With no URL to ask for, the load
// reports in its first step, still naming "network" as the source, and does not even create the
// tile folder.
TEST_F(TileStoreTest, AKeyWithoutAUrlFailsWithoutSendingAnything) {
    FakeTileServer server;
    for (const char* key : {"15/1/1", "18/2147483647/2147483647"}) {
        SCOPED_TRACE(key);
        StoreLoad load(key);
        ASSERT_TRUE(load.result);
        EXPECT_FALSE(load.result->success);
        EXPECT_EQ(load.result->source, "network");
    }
    EXPECT_TRUE(server.requests.empty());
    EXPECT_TRUE(Store::MemoryTiles().empty());
    EXPECT_FALSE(std::filesystem::exists(dirs.tileFolder()));
}

TEST_F(TileStoreTest, AKeyFromOutsideCannotForgeALogLine) {
    FakeTileServer server;
    server.Answer("https://tiles.example/x.png", {'<', 'h', 't', 'm', 'l', '>'});
    // Passing a URL explicitly lets a load go ahead with a key that does not parse, so the key's
    // raw text can reach the log. Line breaks must come out as the two characters \n and \r,
    // keeping the entry on one line.
    StoreLoad load("17/1/1\n[Pexor API] Map tile ready: Key=17/1/1\r", "https://tiles.example/x.png");
    ASSERT_TRUE(load.Finish());
    EXPECT_EQ(log.Lines(Engine::LogType::Warning),
              std::vector<std::string>{"[Pexor API] Offline map tile decode failed: "
                                       "Key=17/1/1\\n[Pexor API] Map tile ready: Key=17/1/1\\r Bytes=6"});
}

TEST_F(TileStoreTest, TemporaryFilesOfEndedWritersAreSweptWhenTheCacheIsFirstUsed) {
    const auto folder = dirs.persistentFile("16/1/1").parent_path();
    // The number after tmp- is the id of the writing process. A file is swept only when that
    // process has ended, so a write still in progress elsewhere is not disturbed.
    const auto stale = folder / ("1.png.tmp-" + std::to_string(Pexor::Tests::EndedProcessId()));
    const auto ours = folder / ("2.png.tmp-" + std::to_string(::getpid()));  // a write of this process
    MapTestDirs::WriteFile(stale, {'x'});
    MapTestDirs::WriteFile(ours, {'x'});
    OfflineMapTileStore::TexturePtr texture;
    // The lookup is for column 5 while the leftovers lie in column 1, so the sweep has to cover
    // the whole cache and not just the folder being read.
    EXPECT_FALSE(Store::TryGetTexture("16/5/5", texture));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(ours));
    EXPECT_EQ(Store::PersistentFolder(), dirs.tileFolder());
}

TEST_F(TileStoreTest, AKeyThatDoesNotParseNeverNamesAFile) {
    FakeTileServer server;
    // Joined to the tile folder, this key would climb three levels and name escape.png directly
    // under the test's root. The walk below therefore starts at the root and accepts nothing but
    // folders.
    StoreLoad load("../../../escape", "https://tiles.example/x.png");
    ASSERT_TRUE(load.Finish());
    EXPECT_TRUE(load.result->success);  // the download itself is a tile
    EXPECT_EQ(server.requests.size(), 1u);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dirs.root()))
        EXPECT_TRUE(entry.is_directory()) << entry.path();
}

// With no callback there is no result to wait for, so the test watches the routine's handle and
// gives it at most five frames.
TEST_F(TileStoreTest, WithoutACallbackTheDownloadIsStillWrittenAndCached) {
    FakeTileServer server;
    auto handle = Engine::RoutineScheduler::Start(Store::LoadTile("16/3/3", "", nullptr));
    for (int i = 0; i < 5 && handle.IsRunning(); ++i) Engine::Runtime::Step(1.0 / 30.0);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_TRUE(Store::MemoryTiles().contains("16/3/3"));
    EXPECT_TRUE(std::filesystem::exists(dirs.persistentFile("16/3/3")));
}

TEST_F(TileStoreTest, AFailedWriteIsOnlyLoggedAndTheLoadSucceeds) {
    FakeTileServer server;
    // The folder must go first, because a file cannot be written where a directory stands.
    std::filesystem::remove_all(dirs.data());
    MapTestDirs::WriteFile(dirs.data(), {'x'});  // the data directory is a file: no folder can be made
    StoreLoad load("16/4/4");
    ASSERT_TRUE(load.Finish());
    EXPECT_TRUE(load.result->success);
    EXPECT_TRUE(Store::MemoryTiles().contains("16/4/4"));
    const auto warnings = log.Lines(Engine::LogType::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("[Pexor API] Offline map tile cache write failed: Key=16/4/4 Error=", 0), 0u);
}

// The folder listing is the evidence in both halves: a finished write leaves just the tile, and a
// failed one must remove its temporary file.
TEST_F(TileStoreTest, WritesAreWholeOrNothing) {
    FakeTileServer server;
    const std::string key = "16/6/6";
    StoreLoad first(key);
    ASSERT_TRUE(first.Finish());
    const auto folder = dirs.persistentFile(key).parent_path();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"6.png"});  // no temporary file left beside it

    // A write that cannot replace the target leaves no partial file behind.
    Engine::Runtime::Reset();
    FakeTileServer again;
    std::filesystem::remove(dirs.persistentFile(key));
    // A directory with something in it cannot be replaced by a file, so the final step of the
    // write fails after the download has succeeded. The 6.png listed at the end is this directory.
    std::filesystem::create_directories(dirs.persistentFile(key) / "blocker");
    StoreLoad second(key);
    ASSERT_TRUE(second.Finish());
    EXPECT_TRUE(second.result->success);
    // Searches the log instead of comparing all of it, since the lookup before the download also
    // warns that the directory cannot be read.
    EXPECT_TRUE(log.Contains("Offline map tile cache write failed: Key=16/6/6"));
    names.clear();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"6.png"});
}

// The cache holds up to 221 tiles. Adding the 222nd empties it completely and then stores the
// newcomer, so the size drops from 221 to 1; the oldest entry is not evicted singly.
TEST_F(TileStoreTest, TheMemoryCacheStartsAfreshPastItsBound) {
    const auto png = TilePng(Red, 1, 1);  // packaged tiles are not size-checked
    for (int i = 0; i < 222; ++i) dirs.WritePackagedTile("16/1/" + std::to_string(i), png);
    OfflineMapTileStore::TexturePtr texture;
    for (int i = 0; i < 221; ++i) ASSERT_TRUE(Store::TryGetTexture("16/1/" + std::to_string(i), texture));
    EXPECT_EQ(Store::MemoryTiles().size(), 221u);
    ASSERT_TRUE(Store::TryGetTexture("16/1/221", texture));
    EXPECT_EQ(Store::MemoryTiles().size(), 1u);
    EXPECT_TRUE(Store::MemoryTiles().contains("16/1/221"));
}

// The held URL keeps the request in flight for as long as the test needs.
TEST_F(TileStoreTest, StoppingTheCallerAbandonsTheDownloadWithoutAReport) {
    FakeTileServer server;
    server.held.insert(OsmUrl("16/7/7"));
    StoreLoad load("16/7/7");
    Engine::Runtime::Step(1.0 / 30.0);
    EXPECT_EQ(WebRequest::InFlightCount(), 1u);
    load.handle.Stop();
    // Checked without stepping a frame: stopping the routine must release its request at once. The
    // second of frames that follows gives a late report the chance to appear.
    EXPECT_EQ(WebRequest::InFlightCount(), 0u);
    Engine::Runtime::Run(1.0);
    EXPECT_FALSE(load.result);
}

// No fake transport is installed, so the request travels through a real socket. The tile and the
// server are locals in that order, which keeps the bytes alive until the server, whose handler
// refers to them, is gone.
TEST(TileStoreLoopbackTest, DownloadsARealTileOverHttp) {
    MapTestDirs dirs;
    const auto png = TilePng(Green);
    Pexor::Tests::LoopbackHttpServer server;
    server.Get(R"(/tiles/(\d+)/(\d+)/(\d+)\.png)", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    Store::SetTileUrlTemplate(server.Url("/tiles/{z}/{x}/{y}.png"));

    std::optional<Store::LoadResult> result;
    auto handle = Engine::RoutineScheduler::Start(
        Store::LoadTile("17/83414/40945", "", [&](const Store::LoadResult& r) { result = r; }));
    // Real network time passes here, so the wait is bounded in seconds and not by a count of
    // frames.
    ASSERT_TRUE(Pexor::Tests::StepUntil([&] { return result.has_value(); }, 10.0));
    EXPECT_TRUE(result->success) << result->error;
    EXPECT_EQ(result->source, "network");
    ASSERT_EQ(server.RequestCount(), 1u);
    const auto request = server.Requests()[0];
    EXPECT_EQ(request.path, "/tiles/17/83414/40945.png");
    EXPECT_EQ(request.Header("Accept"), "image/png");
    EXPECT_EQ(request.Header("User-Agent"), "PexorAR/0.1 Maelo offline map");
    EXPECT_EQ(MapTestDirs::ReadFile(dirs.persistentFile("17/83414/40945")), png);
}

TEST(TileStoreLoopbackTest, DownloadsThatNeverEndFailAndLeaveNothingBehind) {
    using Pexor::Tests::MiB;
    using Pexor::Tests::StreamedBody;
    MapTestDirs dirs;
    Pexor::Tests::SilentTcpServer silent;
    // A chunked response announces no total length, so the limit can only take effect by counting
    // bytes as they arrive. The body is declared before the server because the handler refers to
    // it while serving.
    StreamedBody huge(400 * MiB, StreamedBody::Length::Chunked);
    Pexor::Tests::LoopbackHttpServer server;
    server.Get("/huge.png",
               [&](const httplib::Request&, httplib::Response& res) { huge.Serve(res, "image/png"); });
    struct Case {
        const char* what;
        std::string key, url;
        std::string errorStart;
        double maxRealSeconds;
    };
    // The silent server's case must outlast the 12 second time-out, hence 25 seconds of waiting.
    // Errors are matched by their start, leaving the rest of the message free.
    const std::vector<Case> cases = {
        {"hundreds of megabytes", "17/3/1", server.Url("/huge.png"),
         "Code=200 Error=Response larger than 1048576 bytes.", 20.0},
        {"a server that never answers", "17/3/2", silent.Url("/17/3/2.png"),
         "Code=0 Error=Operation timed out after 12", 25.0},  // the 12 s of one download
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<Store::LoadResult> result;
        auto handle = Engine::RoutineScheduler::Start(
            Store::LoadTile(c.key, c.url, [&](const Store::LoadResult& r) { result = r; }));
        ASSERT_TRUE(Pexor::Tests::StepUntil([&] { return result.has_value(); }, c.maxRealSeconds));
        EXPECT_FALSE(result->success);
        EXPECT_EQ(result->source, "network");
        EXPECT_EQ(result->error.rfind(c.errorStart, 0), 0u) << result->error;
        EXPECT_FALSE(std::filesystem::exists(dirs.persistentFile(c.key)));
        EXPECT_FALSE(Store::MemoryTiles().contains(c.key));
    }
    // The bound is far above the 1 MiB limit to allow for data already buffered when reading
    // stops, yet far below the 400 MiB on offer.
    EXPECT_LT(huge.SentBytes(), 64 * MiB);  // reading stopped near the limit
    EXPECT_TRUE(silent.RequestReceived());
    EXPECT_TRUE(silent.WaitForPeerClose());  // the time-out closed the connection
}

}  // namespace
}  // namespace Pexor::Features::UI::Testing
