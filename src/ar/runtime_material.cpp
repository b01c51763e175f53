/*
 * Makes single-colour materials on whichever shader can be found. The shader search runs first,
 * and its failure is passed on as a null material, which PrimitiveMonumentFactory logs.
 */
#include "src/ar/runtime_material.h"

#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"

namespace Pexor::Features::AR {
namespace {

std::shared_ptr<const Engine::Render::Shader> FindRuntimeShader() {
    // A pipeline shader name that finds no shader is not final; the search goes on with the fixed
    // names, in the order listed.
    if (auto unlit = Engine::Render::RenderPipeline::UnlitShaderName())
        if (auto shader = Engine::Render::Shader::Find(*unlit)) return shader;
    for (const char* name : {"Unlit/Color", "Sprites/Default", "Standard"})
        if (auto shader = Engine::Render::Shader::Find(name)) return shader;
    return nullptr;
}

}  // namespace

std::shared_ptr<Engine::Render::Material> CreateRuntimeMaterial(const Engine::UI::Color& color) {
    auto shader = FindRuntimeShader();
    if (!shader) return nullptr;
    auto material = std::make_shared<Engine::Render::Material>(shader);
    material->SetColor(color);
    // Shaders differ in what they call their colour, so each named property is written only where
    // it exists.
    if (material->HasProperty("_BaseColor")) material->SetColor("_BaseColor", color);
    if (material->HasProperty("_Color")) material->SetColor("_Color", color);
    return material;
}

}  // namespace Pexor::Features::AR
