/*
 * Finds and reads packaged files by a path that leaves out the extension. Each lookup splits the
 * path, walks from the current root to the folder it names, and scans that folder for a regular
 * file whose stem equals the last component. Nothing is cached, so a changed root or folder shows
 * at the next call. The root override is the only shared state and sits behind one mutex; the
 * loaders go through the same search before they read.
 */
#include "engine/io/resources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/log.h"

namespace Engine {
namespace {

std::mutex& RootMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read or changed only while RootMutex is held. An empty optional means that no override is set.
std::optional<std::filesystem::path>& RootOverride() {
    static std::optional<std::filesystem::path> root;
    return root;
}

// Splits a resource path into its components; nullopt for a path that must
// find nothing (so a resource path can never leave the root).
std::optional<std::vector<std::string_view>> Components(std::string_view path) {
    if (path.empty() || path.front() == '/') return std::nullopt;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // An empty part comes from a doubled or trailing slash, so "a//b" and "a/" are both
        // refused.
        if (part.empty() || part == "." || part == "..") return std::nullopt;
        parts.push_back(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The file name less its last extension; a name without a dot (or whose only
// dot leads it, like ".hidden") is its own stem.
std::string_view Stem(std::string_view name) {
    // Only the last dot counts: "routes.demo.json" gives "routes.demo", and "routes.demo" gives
    // "routes".
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    return name.substr(0, dot);
}

// Reads in binary mode, so line endings and zero bytes arrive unchanged, into either a string or a
// byte vector.
template <typename Container>
std::optional<Container> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("Resource file '" + file.string() + "' could not be opened.");
        return std::nullopt;
    }
    Container data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        Log::Warning("Resource file '" + file.string() + "' could not be read.");
        return std::nullopt;
    }
    return data;
}

}  // namespace

void Resources::SetRoot(std::filesystem::path root) {
    std::lock_guard lock(RootMutex());
    if (root.empty())
        RootOverride().reset();
    else
        RootOverride() = std::move(root);
}

// Returns a copy, so the path stays valid when another thread calls SetRoot. The environment is
// read again on each call without an override.
std::filesystem::path Resources::Root() {
    {
        std::lock_guard lock(RootMutex());
        if (RootOverride()) return *RootOverride();
    }
    const char* env = std::getenv("PEXOR_RESOURCES_DIR");
    if (env != nullptr && *env != '\0') return env;
    return std::filesystem::path("assets") / "Resources";
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path) {
    auto parts = Components(path);
    if (!parts) return std::nullopt;
    std::filesystem::path dir = Root();
    // Steps through all components but the last, which names the file and not a folder.
    for (std::size_t i = 0; i + 1 < parts->size(); ++i) dir /= std::string((*parts)[i]);
    const std::string_view name = parts->back();

    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    // A missing or unreadable folder counts as no match, not as an error.
    if (ec) return std::nullopt;
    std::optional<std::filesystem::path> best;
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        const std::string fileName = it->path().filename().string();
        if (Stem(fileName) != name) continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;  // follows symbolic links
        // Directory order is unspecified, so the smallest name is kept: "a.json" wins over "a.txt"
        // wherever the scan meets them.
        if (!best || fileName < best->filename().string()) best = it->path();
    }
    return best;
}

bool Resources::Exists(std::string_view path) { return Find(path).has_value(); }

std::optional<std::string> Resources::LoadText(std::string_view path) {
    auto file = Find(path);
    if (!file) return std::nullopt;
    auto text = ReadFile<std::string>(*file);
    if (text && text->compare(0, 3, "\xEF\xBB\xBF") == 0) text->erase(0, 3);
    return text;
}

std::optional<std::vector<std::uint8_t>> Resources::LoadBytes(std::string_view path) {
    auto file = Find(path);
    if (!file) return std::nullopt;
    return ReadFile<std::vector<std::uint8_t>>(*file);
}

}  // namespace Engine
