#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/routine.h"
#include "engine/ui/texture_2d.h"

namespace Pexor::Features::UI {

// The one source of raster map tiles: 256 x 256 PNG tiles of the Web-Mercator
// grid at zoom 16 to 18, addressed by a tile key "zoom/column/row". A lookup
// tries the memory cache, then a tile packaged with the app, then a tile file
// downloaded earlier into the persistent data directory; a load that finds
// nothing there downloads the tile from the tile server, checks and decodes
// it, writes it to the persistent directory and keeps it in memory.
//
// Process-wide state, main thread only. The map view and the route tile
// preloader share the caches but not their loads in flight: two loads of one
// tile both download it.
class OfflineMapTileStore {
public:
    using TexturePtr = std::shared_ptr<const Engine::UI::Texture2D>;

    static constexpr int MinZoom = 16;
    static constexpr int MaxZoom = 18;
    static constexpr int TileSize = 256;
    static constexpr int MaxMemoryTiles = 220;
    static constexpr int RequestTimeoutSeconds = 12;
    // The most bytes a tile download keeps; a tile is some tens of kilobytes,
    // and a larger answer fails the load ("Response larger than N bytes.").
    static constexpr std::size_t MaxTileBytes = 1024 * 1024;
    static constexpr const char* ResourceRoot = "Pexor/MapTiles";
    static constexpr const char* ManifestResourcePath = "Pexor/map_tiles.manifest";
    static constexpr const char* PersistentRoot = "Pexor/MapTiles-openfreemap-v1";
    static constexpr const char* DefaultTileUrlTemplate = "https://tile.openstreetmap.org/{0}/{1}/{2}.png";
    static constexpr const char* UserAgent = "PexorAR/0.1 Maelo offline map";
    // The Carto tile service's API-key placeholder image (2049 bytes), which a
    // tile server may send instead of a tile; it is never taken as a tile.
    static constexpr const char* CartoPlaceholderSha256 =
        "69be4aecf9f814ba45d585801a5aa41e79b16fc88eafec5b1954a9f06a69e6be";

    // The outcome of one tile load.
    struct LoadResult {
        std::string key;
        TexturePtr texture;  // the tile on success
        bool success = false;
        std::string source;  // "cache" (memory, packaged or persistent) or "network" (a download was made)
        std::string error;   // "" on success
    };
    using LoadCallback = std::function<void(const LoadResult&)>;

    // "zoom/column/row" in plain decimal digits.
    static std::string BuildTileKey(int zoom, int tileX, int tileY);
    // True for exactly three "/"-separated 32-bit integers (white space round
    // each and a leading sign allowed), zoom 16..18, column and row inside the
    // zoom's grid (0 to 2^zoom - 1). The outputs are 0 unless it is valid.
    // A plain function of its text, safe for any input.
    static bool TryParseTileKey(std::string_view key, int& zoom, int& tileX, int& tileY);
    // The tile's URL from the current template; "" for a key that does not parse.
    static std::string BuildTileUrl(std::string_view key);
    // A non-blank template ("{z}/{x}/{y}" or "{0}/{1}/{2}" placeholders)
    // becomes the current one; a blank one is ignored.
    static void SetTileUrlTemplate(std::string_view tileUrlTemplate);

    // Lookup without network: memory, packaged tile, persistent file.
    static bool TryGetTexture(const std::string& key, TexturePtr& texture);

    // Lookup, else one download (GET with a 12 s time-out, keeping at most
    // MaxTileBytes). Reports one result through onCompleted (when set) as it
    // ends: in its first step for a tile found by the lookup, else once the
    // download is done. A blank url means
    // the URL is built from the key. Run it as a nested step of a routine;
    // stopping that routine abandons the download and reports nothing.
    static Engine::Routine LoadTile(std::string key, std::string url, LoadCallback onCompleted);

    // Empties the memory cache and returns to the default template, not yet
    // settled. Runs at application start; the runtime's reset runs it too, so
    // every scene starts from a fresh store.
    static void ResetProviderCache();

    // The memory cache of decoded tiles, by key.
    static const std::unordered_map<std::string, TexturePtr>& MemoryTiles();

    // The folder of downloaded tiles: the persistent data directory, then
    // "Pexor/MapTiles-openfreemap-v1". When a run first uses it, the
    // temporary files that writers killed in the middle of a write left
    // there are removed.
    static std::filesystem::path PersistentFolder();
    // Where the downloaded file of a tile lives; none for a key that does not parse.
    static std::optional<std::filesystem::path> BuildPersistentPath(std::string_view key);
    // The same inside a given cache folder: always the folder, then the zoom
    // and the column as sub-folders and the row with ".png", so a path never
    // leaves the folder. A plain function of its arguments.
    static std::optional<std::filesystem::path> BuildPersistentPath(const std::filesystem::path& cacheFolder,
                                                                    std::string_view key);

    // Tests have no copy of the placeholder image: they make the store refuse
    // a 2049-byte image of their own by its digest (lower-case hex). The
    // runtime's reset restores CartoPlaceholderSha256.
    static void SetPlaceholderSha256ForTesting(std::string digest);

    OfflineMapTileStore() = delete;

private:
    static void StoreMemoryTile(const std::string& key, TexturePtr texture);
    static void StorePersistentTile(const std::string& key, std::span<const std::uint8_t> bytes);
    static TexturePtr DecodeTexture(const std::string& key, std::span<const std::uint8_t> bytes);
    static std::optional<std::string> BuildResourcePath(std::string_view key);
    static const std::string& ResolveTileUrlTemplate();
    static std::string ConvertNamedPlaceholderTemplate(std::string_view tileUrlTemplate);
};

}  // namespace Pexor::Features::UI
