#pragma once
#include <filesystem>

namespace Engine {

// Where the application's files live on this machine.
class AppPaths {
public:
    // Files shipped beside the app that are read as plain files (local
    // configuration, for example). Default: the environment variable
    // PEXOR_STREAMING_ASSETS_DIR when set, else "assets/StreamingAssets"
    // relative to the current directory. An empty path returns to the default.
    static std::filesystem::path StreamingAssetsRoot();
    static void SetStreamingAssetsRoot(std::filesystem::path root);

    // The app's own writable folder (preferences, caches). Default: the
    // environment variable PEXOR_DATA_DIR when set, else $XDG_DATA_HOME/pexor,
    // else ~/.local/share/pexor. An empty path returns to the default.
    static std::filesystem::path PersistentDataPath();
    static void SetPersistentDataPath(std::filesystem::path path);
};

}  // namespace Engine
