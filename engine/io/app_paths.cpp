/*
 * Each folder is worked out afresh on every call: an override set by the program wins, then the
 * environment, then a built-in location. Both overrides share one mutex, held only while one is
 * read or changed. The result is just a path; the application's folders are not created here.
 */
#include "engine/io/app_paths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>

namespace Engine {
namespace {

// A function-local static exists from its first use, so the paths can be asked for even during
// static initialisation.
std::mutex& PathsMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::filesystem::path>& StreamingOverride() {
    static std::optional<std::filesystem::path> path;
    return path;
}

std::optional<std::filesystem::path>& DataOverride() {
    static std::optional<std::filesystem::path> path;
    return path;
}

std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset, so the caller moves on to its next choice.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}

}  // namespace

std::filesystem::path AppPaths::StreamingAssetsRoot() {
    {
        std::lock_guard lock(PathsMutex());
        // The path is copied out before the guard unlocks, so a later change of the override does
        // not touch it.
        if (StreamingOverride()) return *StreamingOverride();
    }
    if (auto env = Environment("PEXOR_STREAMING_ASSETS_DIR")) return *env;
    return std::filesystem::path("assets") / "StreamingAssets";
}

void AppPaths::SetStreamingAssetsRoot(std::filesystem::path root) {
    std::lock_guard lock(PathsMutex());
    if (root.empty())
        StreamingOverride().reset();
    else
        StreamingOverride() = std::move(root);
}

std::filesystem::path AppPaths::PersistentDataPath() {
    {
        std::lock_guard lock(PathsMutex());
        if (DataOverride()) return *DataOverride();
    }
    if (auto env = Environment("PEXOR_DATA_DIR")) return *env;
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (auto xdg = Environment("XDG_DATA_HOME"); xdg && std::filesystem::path(*xdg).is_absolute()) {
        return std::filesystem::path(*xdg) / "pexor";
    }
    if (auto home = Environment("HOME")) return std::filesystem::path(*home) / ".local" / "share" / "pexor";
    // This overload reports failure through ec instead of throwing; without a temporary folder the
    // result is "./pexor".
    std::error_code ec;
    auto temp = std::filesystem::temp_directory_path(ec);
    return (ec ? std::filesystem::path(".") : temp) / "pexor";
}

void AppPaths::SetPersistentDataPath(std::filesystem::path path) {
    std::lock_guard lock(PathsMutex());
    if (path.empty())
        DataOverride().reset();
    else
        DataOverride() = std::move(path);
}

}  // namespace Engine
