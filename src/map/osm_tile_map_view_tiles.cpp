// The map view's tiles: which are visible, placing and painting them, and the load queue.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/map/map_route_polyline_graphic.h"
#include "src/map/offline_map_tile_store.h"
#include "src/map/osm_tile_map_view.h"
#include "src/navigation/blank_text.h"

namespace Pexor::Features::UI {
namespace {

using Navigation::IsBlankText;

// Placeholder colour of a tile whose image has not arrived.
constexpr Engine::UI::Color PendingTileColor(226 / 255.0f, 222 / 255.0f, 214 / 255.0f, 1.0f);

// The replacement starts after the five characters of "Tile_", so that prefix keeps its own
// underscore; a key of 3/4/5 becomes Tile_3_4_5.
std::string TileObjectName(const std::string& key) {
    std::string name = "Tile_" + key;
    std::replace(name.begin() + 5, name.end(), '/', '_');
    return name;
}

// An image that is already gone gives null from Get and is skipped, so the caller may pass a
// reference it has not checked.
void DestroyTileObject(const Engine::Ref<Engine::UI::RawImage>& image) {
    if (Engine::UI::RawImage* live = image.Get()) {
        Engine::GameObject* object = live->gameObject();
        object->SetActive(false);  // gone from the view at once; destroyed at the end of the frame
        Engine::Object::Destroy(object);
    }
}

}  // namespace

// The remainder in C++ keeps the sign of the dividend, hence the added world count: with 8
// columns, -1 gives -1 and then 7, while 9 gives 1. A count of zero or less returns 0 before the
// division could fail.
int OsmTileMapView::WrapTileX(int tileX, int worldTileCount) {
    if (worldTileCount <= 0) return 0;
    int wrapped = tileX % worldTileCount;
    if (wrapped < 0) wrapped += worldTileCount;
    return wrapped;
}

// Null stands both for a key with no entry and for an entry whose image no longer exists;
// GetOrCreateTile answers either by building a new one.
Engine::UI::RawImage* OsmTileMapView::TileImage(const std::string& key) const {
    const auto it = _activeTiles.find(key);
    return it == _activeTiles.end() ? nullptr : it->second.Get();
}

bool OsmTileMapView::IsViewActive() const {
    const Engine::GameObject* owner = gameObject();
    return isActiveAndEnabled() && owner && owner->activeInHierarchy();
}

// A request that arrives while the view is inactive is not dropped but recorded in the flag.
void OsmTileMapView::RefreshTilesIfActive() {
    if (IsViewActive())
        RefreshTiles();
    else
        _needsRefreshWhenActive = true;
}

// Without content the overlay gets a null route and no points, yet still the current zoom and
// centre.
void OsmTileMapView::ConfigureOverlay(bool withContent) {
    if (!_routeGraphic) return;
    if (withContent)
        _routeGraphic->Configure(_route, _userPoint, _zoom, _centerPixelX, _centerPixelY, TileSize,
                                 _focusPoint);
    else
        _routeGraphic->Configure(nullptr, std::nullopt, _zoom, _centerPixelX, _centerPixelY, TileSize,
                                 std::nullopt);
}

// Works out the tile range under the view, places an image for each candidate, paints those whose
// texture is at hand and queues loads for the rest. Images outside the range go last, once the
// full set of needed keys is known.
void OsmTileMapView::RefreshTiles() {
    EnsureChildren();
    if (!_hasMapData) {
        ClearActiveTiles();
        ConfigureOverlay(false);
        return;
    }
    if (!_ownRect) return;
    const auto rect = _ownRect->rect();
    const double width = rect.width;
    const double height = rect.height;
    // A rect without a usable area leaves the existing tiles alone; only missing map data or an
    // empty point list clears them.
    if (width <= 0.01 || height <= 0.01) return;

    if (BuildDisplayPoints().empty()) {
        ClearActiveTiles();
        ConfigureOverlay(true);
        return;
    }

    // From here on all positions are world pixels at the current zoom, and left and top are the
    // view's upper left corner.
    const double left = _centerPixelX - width / 2.0;
    const double top = _centerPixelY - height / 2.0;
    // With 256-pixel tiles, a centre at 1000 and a width of 600, the view spans 700 to 1300 and
    // needs columns 2 to 5. Floor matters left of the world's edge: -100 must give column -1,
    // where a plain cast would give 0 and leave a strip uncovered.
    const int minTileX = static_cast<int>(std::floor(left / TileSize));
    const int maxTileX = static_cast<int>(std::floor((left + width) / TileSize));
    const int minTileY = static_cast<int>(std::floor(top / TileSize));
    const int maxTileY = static_cast<int>(std::floor((top + height) / TileSize));
    // The shift gives the tiles per axis at this zoom, for example 8 at zoom 3.
    BuildViewportTileCandidates(minTileX, maxTileX, minTileY, maxTileY, 1 << _zoom);

    std::unordered_set<std::string> needed;
    // Copied: enqueueing may start loads, and nothing here may change the list under the loop.
    const std::vector<TileCandidate> candidates = _tileCandidates;
    for (const auto& candidate : candidates) {
        // The key uses the wrapped column because the image belongs to the real tile, while the
        // position further down uses the unwrapped one.
        const std::string key = OfflineMapTileStore::BuildTileKey(_zoom, candidate.wrappedX, candidate.y);
        needed.insert(key);
        Engine::UI::RawImage* image = GetOrCreateTile(key);
        if (!image) continue;
        // The position is an offset from the upper left corner, with y negated because it grows
        // upward here and downward in world pixels. Column 2 of 256-pixel tiles with left at 700
        // lands at 512 - 700 = -188, partly outside the view.
        auto* tileRect = image->rectTransform();
        // Placed at the unwrapped column, so tiles across the antimeridian line up.
        tileRect->anchoredPosition = {static_cast<float>(TileSize * candidate.x - left),
                                      static_cast<float>(-(TileSize * candidate.y - top))};
        tileRect->sizeDelta = {TileSize, TileSize};

        OfflineMapTileStore::TexturePtr texture;
        if (OfflineMapTileStore::TryGetTexture(key, texture) && texture) {
            image->texture = std::move(texture);
            image->color = Engine::UI::Color::White();
        } else if (!IsTileWaitingForRetry(key) && !_loadingTiles.contains(key)) {
            // Reached only for a tile that has no texture, is not cooling down after a failure and
            // is not already queued or loading.
            EnqueueTileLoad(key, OfflineMapTileStore::BuildTileUrl(key));
        }
    }

    RemoveUnneededTiles(needed);
    ConfigureOverlay(true);
    // Moved behind its siblings in order, so that it is drawn over them.
    if (_routeGraphic) _routeGraphic->gameObject()->SetAsLastSibling();
}

// Fills _tileCandidates with the tiles of the given range, nearest to the view's centre first.
// Columns beyond the world's edge are wrapped, rows beyond it are dropped.
void OsmTileMapView::BuildViewportTileCandidates(int minTileX, int maxTileX, int minTileY, int maxTileY,
                                                 int worldTileCount) {
    _tileCandidates.clear();
    const double centerTileX = _centerPixelX / TileSize;
    const double centerTileY = _centerPixelY / TileSize;
    for (int row = minTileY; row <= maxTileY; ++row) {
        if (row < 0 || row >= worldTileCount) continue;  // no vertical wrapping
        const double dy = row + 0.5 - centerTileY;
        for (int column = minTileX; column <= maxTileX; ++column) {
            // The added half measures from the middle of the tile. With the centre at 4.2, column
            // 4 is 0.3 away and column 3 is -0.7 away, so column 4 comes first in a shared row.
            // The squared distance is enough for ordering, so no root is taken.
            const double dx = column + 0.5 - centerTileX;
            TileCandidate candidate;
            candidate.x = column;
            candidate.wrappedX = WrapTileX(column, worldTileCount);
            candidate.y = row;
            candidate.distanceFromCenter = static_cast<float>(dy * dy + dx * dx);
            _tileCandidates.push_back(candidate);
        }
    }
    // RefreshTiles enqueues in this order and the queue is served from the front, so the middle of
    // the view is requested before its edges.
    std::sort(_tileCandidates.begin(), _tileCandidates.end(),
              [](const TileCandidate& a, const TileCandidate& b) {
                  return a.distanceFromCenter < b.distanceFromCenter;
              });

    const int count = static_cast<int>(_tileCandidates.size());
    // Logged only when the count or the zoom differs from the last logged one; otherwise every
    // small pan would write a line.
    if (count != _lastLoggedTileCount || _zoom != _lastLoggedTileZoom) {
        Engine::Log::Info("[Pexor API] Map tile viewport refreshed: Instance=" + std::to_string(_instanceId) +
                          " Zoom=" + std::to_string(_zoom) + " Tiles=" + std::to_string(count));
        _lastLoggedTileCount = count;
        _lastLoggedTileZoom = _zoom;
    }
}

Engine::UI::RawImage* OsmTileMapView::GetOrCreateTile(const std::string& key) {
    if (Engine::UI::RawImage* existing = TileImage(key)) return existing;
    if (!_tileRoot) return nullptr;
    auto* rect = Engine::GameObject::Create(TileObjectName(key), _tileRoot->gameObject())
                     ->AddComponent<Engine::UI::RectTransform>();
    // Anchors and pivot sit on the upper left corner because RefreshTiles computes its offsets
    // from there.
    rect->anchorMin = {0.0f, 1.0f};
    rect->anchorMax = {0.0f, 1.0f};
    rect->pivot = {0.0f, 1.0f};
    rect->sizeDelta = {TileSize, TileSize};
    auto* image = rect->gameObject()->AddComponent<Engine::UI::RawImage>();
    // Keeps the tile from catching pointer input meant for the map.
    image->raycastTarget = false;
    image->color = PendingTileColor;
    // Also replaces an entry whose image has gone.
    _activeTiles[key] = image;
    return image;
}

// More than a query: once the delay has passed it erases the entry, so the tile may load again and
// the log line appears once per failure.
bool OsmTileMapView::IsTileWaitingForRetry(const std::string& key) {
    if (IsBlankText(key)) return true;  // never loaded
    const auto it = _failedTileRetryAt.find(key);
    if (it == _failedTileRetryAt.end()) return false;
    if (Engine::Time::unscaledTime() < it->second) return true;
    _failedTileRetryAt.erase(it);
    Engine::Log::Info("[Pexor API] Map tile retry window opened: Instance=" + std::to_string(_instanceId) +
                      " Key=" + key);
    return false;
}

// Sets the time before which the tile is not requested again; another failure moves it forward. No
// reload is scheduled here, so a later refresh has to ask for the tile.
void OsmTileMapView::MarkTileFailedForRetry(const std::string& key) {
    if (IsBlankText(key)) return;
    _failedTileRetryAt[key] = Engine::Time::unscaledTime() + FailedTileRetryDelaySeconds;
    Engine::Log::Warning(
        "[Pexor API] Map tile all attempts failed: Instance=" + std::to_string(_instanceId) + " Key=" + key +
        " RetryAfter=" + std::to_string(static_cast<int>(FailedTileRetryDelaySeconds)) + "s");
}

void OsmTileMapView::EnqueueTileLoad(const std::string& key, const std::string& url) {
    if (IsBlankText(key) || IsBlankText(url)) return;
    OfflineMapTileStore::TexturePtr cached;
    if (OfflineMapTileStore::TryGetTexture(key, cached)) return;
    if (IsTileWaitingForRetry(key) || _loadingTiles.contains(key)) return;
    // The key is marked when it is queued, not when its load starts, so refreshes in between do
    // not queue the same tile twice.
    _loadingTiles.insert(key);
    _pendingTileLoads.push_back({key, url});
    PumpTileQueue();
}

// Starts queued loads until the limit is reached or the queue is empty. While the view is inactive
// the requests stay queued.
void OsmTileMapView::PumpTileQueue() {
    if (!IsViewActive()) return;
    while (_activeTileLoadCount < MaxConcurrentTileLoads && !_pendingTileLoads.empty()) {
        TileLoadRequest request = std::move(_pendingTileLoads.front());
        _pendingTileLoads.pop_front();
        OfflineMapTileStore::TexturePtr cached;
        // A tile that reached a cache while it waited is painted by the next refresh.
        if (IsBlankText(request.key) || OfflineMapTileStore::TryGetTexture(request.key, cached) ||
            IsTileWaitingForRetry(request.key)) {
            // A skipped request must give up its key, or EnqueueTileLoad would refuse that tile
            // from then on.
            _loadingTiles.erase(request.key);
            continue;
        }
        // Counted before the routine starts, because LoadTile takes the count down again when it
        // finishes.
        ++_activeTileLoadCount;
        Engine::Log::Info("[Pexor API] Map tile load start: Key=" + request.key + " Instance=" +
                          std::to_string(_instanceId) + " Active=" + std::to_string(_activeTileLoadCount) +
                          " Pending=" + std::to_string(_pendingTileLoads.size()) +
                          " Loading=" + std::to_string(_loadingTiles.size()));
        // The strings are moved out here, so the log line above has to read them first.
        StartRoutine(LoadTile(std::move(request.key), std::move(request.url)));
    }
}

// Takes its strings by value because the routine outlives the queue entry they come from.
Engine::Routine OsmTileMapView::LoadTile(std::string key, std::string url) {
    // Stays empty if the callback is never called, which is then handled as a failure with its own
    // error text.
    std::optional<OfflineMapTileStore::LoadResult> result;
    co_await OfflineMapTileStore::LoadTile(
        key, url, [&result](const OfflineMapTileStore::LoadResult& reported) { result = reported; });

    if (result && result->success && result->texture) {
        // Looked up only after the wait, since the tile may have been removed or rebuilt while its
        // load was running.
        if (Engine::UI::RawImage* image = TileImage(key)) {
            image->texture = result->texture;
            image->color = Engine::UI::Color::White();
        }
        Engine::Log::Info("[Pexor API] Map tile ready: Instance=" + std::to_string(_instanceId) +
                          " Key=" + key + " Source=" + result->source);
    } else {
        Engine::Log::Warning("[Pexor API] Map tile load failed: Instance=" + std::to_string(_instanceId) +
                             " Key=" + key + " Error=" + (result ? result->error : std::string("No result")));
        // Marked before the key is released below, so that the tile cannot be queued again at
        // once.
        MarkTileFailedForRetry(key);
    }

    // The slot and the key are released before the pump runs, so that it can start the next load
    // in the freed slot.
    _activeTileLoadCount = std::max(0, _activeTileLoadCount - 1);
    _loadingTiles.erase(key);
    PumpTileQueue();
}

void OsmTileMapView::RemoveUnneededTiles(const std::unordered_set<std::string>& needed) {
    for (auto it = _activeTiles.begin(); it != _activeTiles.end();) {
        if (needed.contains(it->first)) {
            ++it;
            continue;
        }
        // A load of this tile goes on and only fills the caches.
        DestroyTileObject(it->second);
        // Erasing returns the next valid iterator, which is why the loop header does not advance.
        it = _activeTiles.erase(it);
    }
}

// Queued and running loads are left untouched, as is the retry list.
void OsmTileMapView::ClearActiveTiles() {
    for (auto& [key, image] : _activeTiles) DestroyTileObject(image);
    _activeTiles.clear();
}

}  // namespace Pexor::Features::UI
