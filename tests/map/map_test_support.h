#pragma once
// Shared pieces of the tile map tests: a private resource root and data
// directory, tile images, an in-memory tile server and a canvas with a map view.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/io/app_paths.h"
#include "engine/io/resources.h"
#include "engine/io/web_request.h"
#include "engine/render/image.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"
#include "src/map/offline_map_tile_store.h"
#include "src/map/osm_tile_map_view.h"
#include "support/scratch_dir.h"

namespace Pexor::Features::UI::Testing {

using Engine::WebRequest;

// Folders of one test under the system's temporary directory: "resources"
// becomes the resource root and "data" the persistent data directory. Both
// return to their defaults, and the folders go, with the object.
class MapTestDirs {
public:
    MapTestDirs() : _scratch("pexor-map-test") {
        std::filesystem::create_directories(resources());
        std::filesystem::create_directories(data());
        Engine::Resources::SetRoot(resources());
        Engine::AppPaths::SetPersistentDataPath(data());
    }
    ~MapTestDirs() {
        Engine::Resources::SetRoot({});
        Engine::AppPaths::SetPersistentDataPath({});
    }
    MapTestDirs(const MapTestDirs&) = delete;
    MapTestDirs& operator=(const MapTestDirs&) = delete;

    std::filesystem::path root() const { return _scratch.path(); }
    std::filesystem::path resources() const { return root() / "resources"; }
    std::filesystem::path data() const { return root() / "data"; }
    std::filesystem::path tileFolder() const { return data() / "Pexor" / "MapTiles-openfreemap-v1"; }
    std::filesystem::path persistentFile(const std::string& key) const {
        return tileFolder() / (key + ".png");
    }

    static void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    void WritePackagedTile(const std::string& key, const std::vector<std::uint8_t>& png) const {
        WriteFile(resources() / "Pexor" / "MapTiles" / (key + ".png"), png);
    }
    void WritePersistentTile(const std::string& key, const std::vector<std::uint8_t>& bytes) const {
        WriteFile(persistentFile(key), bytes);
    }
    void WriteManifest(const std::string& json) const {
        const std::string text = json;
        WriteFile(resources() / "Pexor" / "map_tiles.manifest.json", {text.begin(), text.end()});
    }

private:
    Pexor::Tests::ScratchDir _scratch;
};

// A PNG of one colour.
inline std::vector<std::uint8_t> TilePng(Engine::UI::Color32 color, int width = 256, int height = 256) {
    Engine::Render::Image image(width, height);
    image.Fill(color);
    return image.EncodePng();
}

// A PNG stretched to exactly `size` bytes with a text chunk, still a valid image.
inline std::vector<std::uint8_t> PaddedPng(std::vector<std::uint8_t> png, std::size_t size) {
    const auto crc32 = [](const std::uint8_t* data, std::size_t n) {
        std::uint32_t c = 0xFFFFFFFFu;
        for (std::size_t i = 0; i < n; ++i) {
            c ^= data[i];
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    const std::size_t iend = png.size() - 12;
    const std::size_t textLength = size - png.size() - 12;
    std::vector<std::uint8_t> chunk{0, 0, 0, 0, 't', 'E', 'X', 't'};
    for (int shift = 24, i = 0; i < 4; shift -= 8, ++i)
        chunk[i] = static_cast<std::uint8_t>(textLength >> shift);
    chunk.push_back('c');
    chunk.push_back(0);
    chunk.resize(8 + textLength, 'x');
    const std::uint32_t crc = crc32(chunk.data() + 4, chunk.size() - 4);
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
    png.insert(png.begin() + static_cast<std::ptrdiff_t>(iend), chunk.begin(), chunk.end());
    return png;
}

inline constexpr Engine::UI::Color32 Red{200, 0, 0, 255};
inline constexpr Engine::UI::Color32 Green{0, 200, 0, 255};
inline constexpr Engine::UI::Color32 Blue{0, 0, 200, 255};

// The in-memory tile server: every request is recorded; a URL with a set
// answer gets it, any other gets a 256 x 256 tile. Held URLs get no answer.
class FakeTileServer {
public:
    FakeTileServer() {
        WebRequest::SetTransport([this](const WebRequest::TransportRequest& request)
                                     -> std::optional<WebRequest::TransportResponse> {
            requests.push_back(request);
            if (held.contains(request.url)) return std::nullopt;
            if (auto it = answers.find(request.url); it != answers.end()) return it->second;
            WebRequest::TransportResponse tile;
            const auto png = TilePng(Blue);
            tile.body.assign(png.begin(), png.end());
            return tile;
        });
    }
    ~FakeTileServer() { WebRequest::SetTransport({}); }

    void Answer(const std::string& url, const std::vector<std::uint8_t>& body, long long code = 200) {
        WebRequest::TransportResponse response;
        response.code = code;
        response.body.assign(body.begin(), body.end());
        answers[url] = response;
    }
    void Fail(const std::string& url, WebRequest::Result result, std::string error) {
        WebRequest::TransportResponse response;
        response.result = result;
        response.code = 0;
        response.error = std::move(error);
        answers[url] = response;
    }
    std::vector<std::string> Urls() const {
        std::vector<std::string> urls;
        for (const auto& r : requests) urls.push_back(r.url);
        return urls;
    }

    std::vector<WebRequest::TransportRequest> requests;
    std::map<std::string, WebRequest::TransportResponse> answers;
    std::set<std::string> held;
};

// The default template's URL of a key.
inline std::string OsmUrl(const std::string& key) { return "https://tile.openstreetmap.org/" + key + ".png"; }

// Runs a tile store load as a routine of its own and keeps what it reports.
struct StoreLoad {
    std::optional<OfflineMapTileStore::LoadResult> result;
    Engine::RoutineHandle handle;

    StoreLoad(const std::string& key, const std::string& url = "") {
        handle = Engine::RoutineScheduler::Start(OfflineMapTileStore::LoadTile(
            key, url, [this](const OfflineMapTileStore::LoadResult& r) { result = r; }));
    }
    // Runs frames until the load has reported (a bounded number).
    bool Finish(int maxFrames = 30) {
        for (int i = 0; i < maxFrames && !result; ++i) Engine::Runtime::Step(1.0 / 30.0);
        return result.has_value();
    }
};

// An overlay canvas of 390 x 844 units (three pixels a unit on the default
// screen) with an event system, holding the map screen's view: "MapView",
// 348 x 476, its top-left corner at (21, 171) from the canvas's top-left.
struct MapViewScene {
    Engine::GameObject* canvasObject = nullptr;
    Engine::UI::Canvas* canvas = nullptr;
    Engine::UI::EventSystem* events = nullptr;
    Engine::UI::RectTransform* viewRect = nullptr;
    OsmTileMapView* view = nullptr;

    explicit MapViewScene(float width = 348.0f, float height = 476.0f) {
        canvasObject = Engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Engine::UI::Canvas>();
        auto* scaler = canvasObject->AddComponent<Engine::UI::CanvasScaler>();
        scaler->uiScaleMode = Engine::UI::CanvasScaler::ScaleMode::ScaleWithScreenSize;
        scaler->referenceResolution = {390, 844};
        scaler->matchWidthOrHeight = 0.5f;
        canvasObject->AddComponent<Engine::UI::GraphicRaycaster>();
        events = Engine::GameObject::Create("EventSystem")->AddComponent<Engine::UI::EventSystem>();

        viewRect =
            Engine::GameObject::Create("MapView", canvasObject)->AddComponent<Engine::UI::RectTransform>();
        viewRect->anchorMin = viewRect->anchorMax = viewRect->pivot = {0, 1};
        viewRect->anchoredPosition = {21, -171};
        viewRect->sizeDelta = {width, height};
        view = viewRect->gameObject()->AddComponent<OsmTileMapView>();
    }

    // A point in canvas units from the canvas's top-left corner, in screen pixels.
    Engine::Vector2 At(float x, float yFromTop) const {
        const float s = canvas->scaleFactor();
        return {x * s, (canvas->size().y - yFromTop) * s};
    }
    // Drags across the view's centre by (dx, dy) canvas units, y down.
    void DragBy(float dx, float dy) {
        const float cx = 21 + viewRect->sizeDelta.x / 2, cy = 171 + viewRect->sizeDelta.y / 2;
        events->Drag(At(cx, cy), At(cx + dx, cy + dy), 4);
    }
};

}  // namespace Pexor::Features::UI::Testing
