/*
 * Resolves a material's colours, numbers and draw queue from its own stored values and its shader.
 * The main colour lives among the named colours when the shader names a property for it, so both
 * ways of setting it reach the same entry.
 */
#include "engine/render/material.h"

#include <utility>

namespace Engine::Render {

Material::Material(std::shared_ptr<const Shader> shader) : _shader(std::move(shader)) {
    // The name is copied once; a later SetShader leaves it as it is.
    if (_shader) name = _shader->name();
}

bool Material::HasProperty(std::string_view property) const { return _shader && _shader->HasProperty(property); }

UI::Color Material::color() const {
    if (_shader && !_shader->mainColorProperty().empty()) return GetColor(_shader->mainColorProperty());
    return _ownColor;
}

void Material::SetColor(const UI::Color& color) {
    if (_shader && !_shader->mainColorProperty().empty())
        SetColor(_shader->mainColorProperty(), color);
    else
        _ownColor = color;
}

void Material::SetColor(std::string_view property, const UI::Color& color) {
    // The map's transparent comparison finds a string_view directly, so a std::string is built
    // only for a new entry.
    auto it = _colors.find(property);
    if (it != _colors.end())
        it->second = color;
    else
        _colors.emplace(std::string(property), color);
}

UI::Color Material::GetColor(std::string_view property) const {
    auto it = _colors.find(property);
    return it != _colors.end() ? it->second : UI::Color::White();
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = _floats.find(property);
    if (it != _floats.end())
        it->second = value;
    else
        _floats.emplace(std::string(property), value);
}

float Material::GetFloat(std::string_view property) const {
    auto it = _floats.find(property);
    return it != _floats.end() ? it->second : 0.0f;
}

int Material::renderQueue() const {
    // 0 is a valid queue of the material's own; only negative values defer to the shader.
    if (_renderQueue >= 0) return _renderQueue;
    return _shader ? _shader->renderQueue() : Shader::GeometryQueue;
}

}  // namespace Engine::Render
