/*
 * Points process-wide engine settings at their files: the roots for resources and streaming
 * assets, and the store for preferences. The asset folder is searched for again on each call, and
 * only the two folder tests touch the disk.
 */
#include "app/app_environment.h"

#include <cstdlib>
#include <system_error>

#include "engine/io/app_paths.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"

namespace Pexor::App {

namespace {
std::filesystem::path AssetsDir() {
    std::error_code ec;
    if (std::filesystem::is_directory("assets/Resources", ec)) return "assets";
    // On Linux this link names the running binary; if it can't be read, the build-time path is
    // used.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // build/<preset>/pexor -> the checkout's assets/
        auto candidate = exe.parent_path().parent_path().parent_path() / "assets";
        if (std::filesystem::is_directory(candidate / "Resources", ec)) return candidate;
    }
    return std::filesystem::path(PEXOR_SOURCE_DIR) / "assets";
}
}  // namespace

void UsePackagedAssets() {
    auto assets = AssetsDir();
    // Each variable is tested on its own, so setting one still leaves the other root at the folder
    // found here.
    if (!std::getenv("PEXOR_RESOURCES_DIR")) Engine::Resources::SetRoot(assets / "Resources");
    if (!std::getenv("PEXOR_STREAMING_ASSETS_DIR")) Engine::AppPaths::SetStreamingAssetsRoot(assets / "StreamingAssets");
}

void UsePreferences(const std::optional<std::filesystem::path>& dataDir) {
    if (dataDir) {
        Engine::AppPaths::SetPersistentDataPath(*dataDir);
        Engine::Preferences::UseFile(*dataDir);
    } else {
        Engine::Preferences::UseMemory();
    }
}

std::optional<std::string> LocaleFromLang(const std::string& lang) {
    if (lang == "ru") return std::string("ru-RU");
    if (lang == "tt") return std::string("tt-RU");
    return std::nullopt;
}

}  // namespace Pexor::App
