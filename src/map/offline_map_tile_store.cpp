/*
 * Finds map tile images by a "zoom/x/y" key, trying memory, then the packaged resources, then the
 * persistent folder, and in LoadTile finally the network. A download must pass DecodeTexture
 * before it is written to disk and memory, so later lookups find it without a request.
 * TryParseTileKey is the gate for resource paths, file paths and built URLs. All calls share one
 * process-wide state, which ResetProviderCache returns to its initial values.
 */
#include "src/map/offline_map_tile_store.h"

#include <charconv>
#include <cstdint>
#include <exception>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/control_characters.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/app_paths.h"
#include "engine/io/file_bytes.h"
#include "engine/io/invariant_format.h"
#include "engine/io/json_utility.h"
#include "engine/io/resources.h"
#include "engine/io/sha256.h"
#include "engine/io/stale_temp_files.h"
#include "engine/io/web_request.h"
#include "src/map/manifest_template_dto.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::UI {
namespace {

using Navigation::IsBlankText;
using Texture2D = Engine::UI::Texture2D;
namespace fs = std::filesystem;

// Compared before hashing, so tiles of another length cost no digest.
constexpr std::size_t CartoPlaceholderBytes = 2049;

// Each initial value here is restored by ResetProviderCache; a new field needs a line there as
// well.
struct StoreState {
    std::unordered_map<std::string, OfflineMapTileStore::TexturePtr> memoryTiles;
    std::string tileUrlTemplate = OfflineMapTileStore::DefaultTileUrlTemplate;
    bool manifestTemplateLoaded = false;
    std::string placeholderSha256 = OfflineMapTileStore::CartoPlaceholderSha256;
    std::optional<fs::path> sweptFolder;  // the persistent folder already cleared of stale temporary files
};

StoreState& State() {
    // A runtime reset stands for a fresh application start, so the store
    // forgets its caches and template with it.
    static StoreState state;
    // Being a local static, this subscribes once, at the first use of the state, however often
    // State is called.
    static const Engine::EventToken resetSubscription =
        Engine::Runtime::Resetting().Subscribe([] { OfflineMapTileStore::ResetProviderCache(); });
    (void)resetSubscription;
    return state;
}

// A key given with its own URL need not parse, so it may hold anything: escaped, it cannot split a line.
std::string LoggedKey(std::string_view key) { return Engine::EscapeControlCharacters(key); }

// The range covers tab, line feed, vertical tab, form feed and carriage return.
bool IsNumberWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A 32-bit integer written as an invariant-culture integer: white space
// round it, one optional leading sign, decimal digits.
bool TryParseInt32(std::string_view text, int& value) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsNumberWhiteSpace(text[begin])) ++begin;
    while (end > begin && IsNumberWhiteSpace(text[end - 1])) --end;
    text = text.substr(begin, end - begin);
    if (text.empty()) return false;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        // Taken off by hand because from_chars accepts a minus but no plus.
        text.remove_prefix(1);
    }
    // Stops a second sign: "+-5" is "-5" by now, which from_chars would accept.
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    // Wider than the result, so the magnitude 2147483648 of the lowest 32-bit value fits before it
    // is negated. Digits too many even for this type make from_chars report an error.
    long long magnitude = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // The pointer test refuses trailing text, as in "12a".
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    value = static_cast<int>(signedValue);
    return true;
}

}  // namespace

std::string OfflineMapTileStore::BuildTileKey(int zoom, int tileX, int tileY) {
    return std::to_string(zoom) + "/" + std::to_string(tileX) + "/" + std::to_string(tileY);
}

// The outputs are zero after a failure and are set only once all checks have passed, so a caller
// never sees a half-parsed key.
bool OfflineMapTileStore::TryParseTileKey(std::string_view key, int& zoom, int& tileX, int& tileY) {
    zoom = 0;
    tileX = 0;
    tileY = 0;
    if (IsBlankText(key)) return false;
    std::string_view parts[3];
    std::size_t count = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = key.find('/', start);
        const std::string_view part =
            key.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Checked before the write, so a fourth part, even the empty one after the last slash in
        // "1/2/3/", cannot run past the array. An empty part among the first three fails later, as
        // a number.
        if (count == 3) return false;
        parts[count++] = part;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (count != 3) return false;
    int z = 0, x = 0, y = 0;
    if (!TryParseInt32(parts[0], z) || !TryParseInt32(parts[1], x) || !TryParseInt32(parts[2], y))
        return false;
    // Must come before the shift below, which is undefined for a negative or too large zoom. At
    // zoom 3 the grid is 8 wide, so x and y run from 0 to 7.
    if (z < MinZoom || z > MaxZoom) return false;
    // The grid of a zoom has 2^zoom columns and rows; a key past its edge names no tile.
    const int gridSize = 1 << z;
    if (x < 0 || y < 0 || x >= gridSize || y >= gridSize) return false;
    zoom = z;
    tileX = x;
    tileY = y;
    return true;
}

// An empty result means that the key does not parse; LoadTile then sends no request.
std::string OfflineMapTileStore::BuildTileUrl(std::string_view key) {
    int zoom = 0, tileX = 0, tileY = 0;
    if (!TryParseTileKey(key, zoom, tileX, tileY)) return "";
    return Engine::Invariant::Format(ResolveTileUrlTemplate(), {zoom, tileX, tileY});
}

void OfflineMapTileStore::SetTileUrlTemplate(std::string_view tileUrlTemplate) {
    if (IsBlankText(tileUrlTemplate)) return;
    auto& state = State();
    state.tileUrlTemplate = ConvertNamedPlaceholderTemplate(tileUrlTemplate);
    // A template set here wins over the manifest, which is then not read until a reset.
    state.manifestTemplateLoaded = true;
}

// The reference is to the shared state, so a later SetTileUrlTemplate or reset changes the text
// behind it. If the manifest is missing, unreadable or blank, the template stays as it was.
const std::string& OfflineMapTileStore::ResolveTileUrlTemplate() {
    auto& state = State();
    if (state.manifestTemplateLoaded) return state.tileUrlTemplate;
    // Settled before reading, so the manifest is looked at once per run whatever it holds.
    state.manifestTemplateLoaded = true;
    const auto text = Engine::Resources::LoadText(ManifestResourcePath);
    if (text && !IsBlankText(*text)) {
        const auto manifest = Engine::JsonUtility::FromJson<ManifestTemplateDto>(*text);
        if (manifest.ok() && !IsBlankText(manifest.value->tileUrlTemplate))
            state.tileUrlTemplate = ConvertNamedPlaceholderTemplate(manifest.value->tileUrlTemplate);
    }
    return state.tileUrlTemplate;
}

// Turns "/{z}/{x}/{y}.png" into "/{0}/{1}/{2}.png", the order in which BuildTileUrl passes its
// numbers. A template that already has numbered placeholders comes through unchanged.
std::string OfflineMapTileStore::ConvertNamedPlaceholderTemplate(std::string_view tileUrlTemplate) {
    std::string converted(tileUrlTemplate);
    const auto replaceAll = [&converted](std::string_view from, std::string_view to) {
        for (std::size_t at = converted.find(from); at != std::string::npos;
             at = converted.find(from, at + to.size()))
            converted.replace(at, from.size(), to);
    };
    replaceAll("{z}", "{0}");
    replaceAll("{x}", "{1}");
    replaceAll("{y}", "{2}");
    return converted;
}

bool OfflineMapTileStore::TryGetTexture(const std::string& key, TexturePtr& texture) {
    texture = nullptr;
    if (IsBlankText(key)) return false;

    auto& memory = State().memoryTiles;
    // Memory is searched by the key's exact text, so a tile stored under a key that does not parse
    // can still be found here, though not below.
    if (auto it = memory.find(key); it != memory.end() && it->second) {
        texture = it->second;
        return true;
    }

    if (const auto resourcePath = BuildResourcePath(key)) {
        if (const auto bytes = Engine::Resources::LoadBytes(*resourcePath)) {
            auto packaged = std::make_shared<Texture2D>(2, 2);
            // Packaged images are decoded directly, without the placeholder and dimension checks
            // of DecodeTexture. One that fails to decode falls through to the persistent file.
            if (packaged->LoadImage(*bytes)) {
                packaged->name = key;
                StoreMemoryTile(key, packaged);
                texture = std::move(packaged);
                return true;
            }
        }
    }

    const auto path = BuildPersistentPath(key);
    if (!path) return false;
    try {
        std::error_code ec;
        // With an error code, an absent file is a silent miss, while a real access error is thrown
        // below and logged.
        const bool exists = fs::exists(*path, ec);
        if (ec) throw std::system_error(ec);  // the folder cannot be searched: a read failure
        if (!exists) return false;
        const auto bytes = Engine::FileBytes::ReadAll(*path);
        auto decoded = DecodeTexture(key, bytes);
        // The bad file stays on disk, but since this counts as a miss, LoadTile downloads the tile
        // again and, if that succeeds, replaces it.
        if (!decoded) return false;
        StoreMemoryTile(key, decoded);
        texture = std::move(decoded);
        return true;
    } catch (const std::exception& e) {
        Engine::Log::Warning("[Pexor API] Offline map tile cache read failed: Key=" + LoggedKey(key) +
                             " Error=" + e.what());
        return false;
    }
}

void OfflineMapTileStore::StoreMemoryTile(const std::string& key, TexturePtr texture) {
    if (IsBlankText(key) || !texture) return;
    auto& memory = State().memoryTiles;
    // A clear-all bound instead of an eviction order keeps storing constant time.
    if (memory.size() > static_cast<std::size_t>(MaxMemoryTiles)) memory.clear();
    memory[key] = std::move(texture);
}

void OfflineMapTileStore::StorePersistentTile(const std::string& key, std::span<const std::uint8_t> bytes) {
    if (IsBlankText(key) || bytes.empty()) return;
    // Only a well-formed key names a file, so no key can reach outside the tile folder.
    const auto path = BuildPersistentPath(key);
    if (!path) return;
    try {
        const fs::path folder = path->parent_path();
        if (!folder.empty()) {
            std::error_code ec;
            fs::create_directories(folder, ec);
            // Thrown to reach the handler below, so folder and write errors are logged alike.
            // Neither leaves this method, and LoadTile still delivers the texture it has decoded.
            if (ec) throw std::system_error(ec);
        }
        // Atomic: a reader never meets half a tile.
        Engine::FileBytes::WriteAllAtomically(*path, bytes);
    } catch (const std::exception& e) {
        Engine::Log::Warning("[Pexor API] Offline map tile cache write failed: Key=" + LoggedKey(key) +
                             " Error=" + e.what());
    }
}

// Used for both persistent files and downloads, so a tile refused after a download is refused from
// disk too. Null covers each failure; the reason goes to the log only, except for empty input,
// which is not logged.
OfflineMapTileStore::TexturePtr OfflineMapTileStore::DecodeTexture(const std::string& key,
                                                                   std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    if (bytes.size() == CartoPlaceholderBytes &&
        Engine::Sha256::HexDigest(bytes) == State().placeholderSha256) {
        Engine::Log::Warning("[Pexor API] Rejected Carto API-key placeholder: Key=" + LoggedKey(key));
        return nullptr;
    }
    auto texture = std::make_shared<Texture2D>(2, 2);
    if (!texture->LoadImage(bytes)) {
        Engine::Log::Warning("[Pexor API] Offline map tile decode failed: Key=" + LoggedKey(key) +
                             " Bytes=" + std::to_string(bytes.size()));
        return nullptr;
    }
    // The 2 by 2 size above is only a start; the real one is known after LoadImage, so it is
    // tested here.
    if (texture->width() != TileSize || texture->height() != TileSize) {
        Engine::Log::Warning("[Pexor API] Offline map tile dimensions invalid: Key=" + LoggedKey(key));
        return nullptr;
    }
    texture->name = key;
    return texture;
}

std::optional<std::string> OfflineMapTileStore::BuildResourcePath(std::string_view key) {
    int zoom = 0, tileX = 0, tileY = 0;
    if (!TryParseTileKey(key, zoom, tileX, tileY)) return std::nullopt;
    // Built from the parsed numbers, so "3/01/2" leads to the same resource as "3/1/2".
    return std::string(ResourceRoot) + "/" + BuildTileKey(zoom, tileX, tileY);
}

fs::path OfflineMapTileStore::PersistentFolder() {
    fs::path folder = Engine::AppPaths::PersistentDataPath() / PersistentRoot;
    auto& state = State();
    // Compared by path, so a changed data folder is swept once as well.
    if (state.sweptFolder != folder) {
        // Once per run and folder: a whole walk of the cache is too dear for every lookup.
        state.sweptFolder = folder;
        Engine::SweepStaleTempFiles(folder, "", true);
    }
    return folder;
}

std::optional<fs::path> OfflineMapTileStore::BuildPersistentPath(std::string_view key) {
    int zoom = 0, tileX = 0, tileY = 0;
    // Parsed before PersistentFolder is called, so a malformed key never starts a sweep.
    if (!TryParseTileKey(key, zoom, tileX, tileY)) return std::nullopt;
    return BuildPersistentPath(PersistentFolder(), key);
}

// Only computes a path and leaves the disk alone; the folder need not exist.
std::optional<fs::path> OfflineMapTileStore::BuildPersistentPath(const fs::path& cacheFolder,
                                                                 std::string_view key) {
    int zoom = 0, tileX = 0, tileY = 0;
    if (!TryParseTileKey(key, zoom, tileX, tileY)) return std::nullopt;
    // Written from the parsed numbers, never from the key's own text.
    return cacheFolder / std::to_string(zoom) / std::to_string(tileX) / (std::to_string(tileY) + ".png");
}

// Lasts until ResetProviderCache puts the built-in digest back.
void OfflineMapTileStore::SetPlaceholderSha256ForTesting(std::string digest) {
    State().placeholderSha256 = std::move(digest);
}

// The key and URL are taken by value because the coroutine still needs them after it has been
// suspended, when the caller's strings may be gone. Each way out calls onCompleted once, if it is
// set, with either a texture and success or an error text.
Engine::Routine OfflineMapTileStore::LoadTile(std::string key, std::string url, LoadCallback onCompleted) {
    LoadResult result;
    result.key = key;

    TexturePtr cached;
    if (TryGetTexture(key, cached)) {
        result.texture = std::move(cached);
        result.success = true;
        result.source = "cache";
        if (onCompleted) onCompleted(result);
        co_return;
    }

    result.source = "network";
    // A URL from the caller takes precedence, so even a key that does not parse can be loaded.
    const std::string tileUrl = IsBlankText(url) ? BuildTileUrl(key) : url;
    if (tileUrl.empty()) {
        // A key that does not parse has no URL: nothing is sent.
        result.error = "Code=0 Error=No tile URL for the key.";
        if (onCompleted) onCompleted(result);
        co_return;
    }

    auto request = Engine::WebRequest::Get(tileUrl);
    request.SetTimeout(RequestTimeoutSeconds);
    request.SetMaxResponseBytes(MaxTileBytes);
    request.SetRequestHeader("Accept", "image/png");
    request.SetRequestHeader("User-Agent", UserAgent);
    // The limits and headers above must be set before this, as the coroutine goes on only when the
    // request has ended.
    co_await request.Send();

    if (request.result() == Engine::WebRequest::Result::Success) {
        const auto& bytes = request.data();
        auto texture = DecodeTexture(key, bytes);
        // Nothing is stored for a refused download, so the next call for the key tries the network
        // again.
        if (!texture) {
            result.error = "Downloaded tile could not be decoded.";
        } else {
            // Does nothing for a key that does not parse; such a tile is kept in memory only.
            StorePersistentTile(key, bytes);
            StoreMemoryTile(key, texture);
            result.texture = std::move(texture);
            result.success = true;
        }
    } else {
        result.error = "Code=" + std::to_string(request.responseCode()) + " Error=" + request.error();
    }
    if (onCompleted) onCompleted(result);
}

// Forgets what the process holds but deletes no tile files, so the next lookup can read them
// again. The manifest is read anew when a template is next needed.
void OfflineMapTileStore::ResetProviderCache() {
    auto& state = State();
    state.memoryTiles.clear();
    state.tileUrlTemplate = DefaultTileUrlTemplate;
    state.manifestTemplateLoaded = false;
    state.placeholderSha256 = CartoPlaceholderSha256;
    state.sweptFolder.reset();
}

// A live view of the cache, not a copy: storing a tile may change or empty it.
const std::unordered_map<std::string, OfflineMapTileStore::TexturePtr>& OfflineMapTileStore::MemoryTiles() {
    return State().memoryTiles;
}

}  // namespace Pexor::Features::UI
