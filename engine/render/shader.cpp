/*
 * Holds one process-wide list of shaders and looks them up by name with a linear search. The list
 * is filled on first use, and lookups, replacements and removals then work on that same list
 * without a lock. Entries are shared pointers, so a shader taken off the list lives on for whoever
 * still holds it.
 */
#include "engine/render/shader.h"

#include <algorithm>
#include <utility>

#include "engine/render/render_pipeline.h"

namespace Engine::Render {
namespace {

// Makes new objects at each call, so after RestoreBuiltIns a shader found earlier is no longer the
// same pointer as the one Find returns.
std::vector<std::shared_ptr<const Shader>> BuiltIns() {
    return {
        std::make_shared<Shader>(RenderPipeline::UnlitShader,
                                 std::vector<std::string>{"_BaseColor", "_BaseMap", "_Surface", "_Cull"}, "_BaseColor"),
        std::make_shared<Shader>(RenderPipeline::LitShader,
                                 std::vector<std::string>{"_BaseColor", "_BaseMap", "_Surface", "_Smoothness"},
                                 "_BaseColor"),
        std::make_shared<Shader>("Unlit/Color", std::vector<std::string>{"_Color"}, "_Color"),
        std::make_shared<Shader>("Sprites/Default", std::vector<std::string>{"_Color", "_MainTex"}, "_Color",
                                 Shader::TransparentQueue),
        std::make_shared<Shader>("Standard", std::vector<std::string>{"_Color", "_MainTex", "_Glossiness"}, "_Color"),
        std::make_shared<Shader>("AR/CameraBackground", std::vector<std::string>{"_MainTex"}, ""),
    };
}

// The static is filled once. A list emptied by UnregisterAll stays empty until something is
// registered or restored.
std::vector<std::shared_ptr<const Shader>>& Registry() {
    static std::vector<std::shared_ptr<const Shader>> registry = BuiltIns();
    return registry;
}

}  // namespace

Shader::Shader(std::string name, std::vector<std::string> properties, std::string mainColorProperty, int renderQueue)
    : _name(std::move(name)),
      _properties(std::move(properties)),
      _mainColorProperty(std::move(mainColorProperty)),
      _renderQueue(renderQueue) {}

bool Shader::HasProperty(std::string_view property) const {
    return std::find(_properties.begin(), _properties.end(), property) != _properties.end();
}

std::shared_ptr<const Shader> Shader::Find(std::string_view name) {
    for (const auto& shader : Registry())
        if (shader->name() == name) return shader;
    return nullptr;
}

void Shader::Register(std::shared_ptr<const Shader> shader) {
    if (!shader) return;
    auto& registry = Registry();
    // Replacing in place keeps the shader's position in RegisteredNames and keeps names unique, so
    // Find has at most one match.
    for (auto& existing : registry)
        if (existing->name() == shader->name()) {
            existing = std::move(shader);
            return;
        }
    registry.push_back(std::move(shader));
}

void Shader::Unregister(std::string_view name) {
    std::erase_if(Registry(), [&](const auto& shader) { return shader->name() == name; });
}

void Shader::UnregisterAll() { Registry().clear(); }

// Swaps the whole list, so shaders registered beyond the built-in ones go too.
void Shader::RestoreBuiltIns() { Registry() = BuiltIns(); }

std::vector<std::string> Shader::RegisteredNames() {
    std::vector<std::string> names;
    for (const auto& shader : Registry()) names.push_back(shader->name());
    return names;
}

}  // namespace Engine::Render
