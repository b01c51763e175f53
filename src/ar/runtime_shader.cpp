/*
 * Looks up a shader by name in order of preference: the pipeline's unlit one first, then three
 * fixed names, returning at the first that is found. Null means that none was found, so callers
 * must check the result.
 */
#include "src/ar/runtime_shader.h"

#include "engine/render/render_pipeline.h"

namespace Pexor::Features::AR {

std::shared_ptr<const Engine::Render::Shader> FindRuntimeShader() {
    if (auto unlit = Engine::Render::RenderPipeline::UnlitShaderName())
        if (auto shader = Engine::Render::Shader::Find(*unlit)) return shader;
    for (const char* name : {"Unlit/Color", "Sprites/Default", "Standard"})
        if (auto shader = Engine::Render::Shader::Find(name)) return shader;
    return nullptr;
}

}  // namespace Pexor::Features::AR
