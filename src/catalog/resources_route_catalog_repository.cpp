#include "src/catalog/resources_route_catalog_repository.h"

#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/io/json_utility.h"
#include "engine/io/resources.h"
#include "src/catalog/pexor_language_state.h"

namespace Pexor::Data {

ResourcesRouteCatalogRepository::ResourcesRouteCatalogRepository(std::string resourcePath)
    : _resourcePath(std::move(resourcePath)) {}

RouteCatalog ResourcesRouteCatalogRepository::Load() const {
    std::optional<std::string> text;
    std::string loadedPath = _resourcePath;

    if (PexorLanguageState::IsTatar()) {
        const std::string localizedPath = _resourcePath + ".tt";
        text = Engine::Resources::LoadText(localizedPath);
        if (text) {
            loadedPath = localizedPath;
        } else {
            Engine::Log::Warning("Localized route catalog not found at '" + localizedPath +
                                 "'. Falling back to '" + _resourcePath + "'.");
        }
    }

    if (!text) text = Engine::Resources::LoadText(_resourcePath);

    if (!text) {
        Engine::Log::Error("Route catalog not found in Resources at '" + _resourcePath + "'.");
        return RouteCatalog{};
    }

    auto parsed = Engine::JsonUtility::FromJson<RouteCatalog>(*text);
    if (parsed.value) return std::move(*parsed.value);

    // A blank text parses to nothing without an error and is an empty
    // catalogue silently. A damaged one (not JSON, or not a JSON object) is
    // reported with where the parse failed, so it does not pass unnoticed
    // for a catalogue without routes.
    if (!parsed.error.empty()) {
        Engine::Log::Error("Route catalog at '" + loadedPath + "' could not be parsed: " + parsed.error);
    }
    return RouteCatalog{};
}

}  // namespace Pexor::Data
