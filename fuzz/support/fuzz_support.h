#pragma once
// What every fuzz target shares: a check that stops the run with a message
// (libFuzzer keeps the input that broke it), and a process set-up that keeps
// the engine away from the user's files and quiet on standard error.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/io/app_paths.h"
#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "tests/support/scratch_dir.h"

// A broken property: says which, then aborts so the input is kept as a crash.
#define FUZZ_CHECK(condition, message)                                                              \
    do {                                                                                            \
        if (!(condition)) {                                                                         \
            std::fprintf(stderr, "fuzz property broken at %s:%d: %s\n  (%s)\n", __FILE__, __LINE__, \
                         message, #condition);                                                      \
            std::abort();                                                                           \
        }                                                                                           \
    } while (0)

namespace Pexor::Fuzz {

// The folder this process may write in, removed when the process ends.
inline const std::filesystem::path& Scratch() {
    static const Pexor::Tests::ScratchDir dir("pexor-fuzz");
    return dir.path();
}

// Resources, streaming assets and the persistent data path point into the
// scratch folder; preferences live in memory; the log is not echoed.
inline void SetUpEnvironment() {
    Engine::Log::SetEchoToStderr(false);
    Engine::Resources::SetRoot(Scratch() / "Resources");
    Engine::AppPaths::SetStreamingAssetsRoot(Scratch() / "StreamingAssets");
    Engine::AppPaths::SetPersistentDataPath(Scratch() / "Data");
    Engine::Preferences::UseMemory();
}

// Whether the path, taken as it is written, names something under the folder.
inline bool IsInsideFolder(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto relative = path.lexically_normal().lexically_relative(folder.lexically_normal());
    if (relative.empty() || relative.is_absolute()) return false;
    for (const auto& part : relative)
        if (part == ".." || part == ".") return false;
    return true;
}

// The text with every byte that is not UTF-8 made U+FFFD, as the JSON writer
// does: what the app's own text (catalogue ids, JSON) can hold.
inline std::string Utf8(const std::string& text) {
    using Json = nlohmann::json;
    return Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace)).get<std::string>();
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An input of two parts: the text before the first NUL byte, and what
// follows it when there is one.
struct TwoParts {
    std::string_view first;
    std::optional<std::string_view> second;
};
inline TwoParts SplitAtNul(std::string_view input) {
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) return {input, std::nullopt};
    return {input.substr(0, nul), input.substr(nul + 1)};
}

}  // namespace Pexor::Fuzz
