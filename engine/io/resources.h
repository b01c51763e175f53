#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Resources packaged with the app, addressed by a path without extension:
// "Pexor/routes.demo" is the file "routes.demo.<ext>" (any one extension:
// .json, .txt, .bytes, .png ...) in the folder "Pexor" under the root. The
// file's name less its last extension must equal the last path component, so
// "Pexor/routes.demo.tt" finds "routes.demo.tt.json" and never
// "routes.demo.json". A file without any extension is found by its full name.
// Paths are relative, '/'-separated and case-sensitive; a path that is empty,
// absolute, holds a backslash, an empty component, "." or ".." finds nothing.
// When several files match, the first by name wins.
class Resources {
public:
    // Default: the environment variable PEXOR_RESOURCES_DIR when set, else
    // "assets/Resources" relative to the current directory. An empty path
    // returns to the default.
    static void SetRoot(std::filesystem::path root);
    static std::filesystem::path Root();

    // The file a resource path names, if there is one.
    static std::optional<std::filesystem::path> Find(std::string_view path);
    static bool Exists(std::string_view path);

    // nullopt when there is no such resource (or it cannot be read); an empty
    // file gives "" or no bytes. LoadText drops a leading UTF-8 byte-order mark.
    static std::optional<std::string> LoadText(std::string_view path);
    static std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view path);
};

}  // namespace Engine
