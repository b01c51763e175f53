/*
 * Answers queries about shader and renderer names from one process-wide switch, which turns every
 * answer into none or an empty list while it is off.
 */
#include "engine/render/render_pipeline.h"

namespace Engine::Render {
namespace {
// Returns a reference, so the getter and the setter share one flag.
bool& Active() {
    static bool active = true;
    return active;
}
}  // namespace

bool RenderPipeline::IsActive() { return Active(); }
void RenderPipeline::SetActive(bool active) { Active() = active; }

std::optional<std::string> RenderPipeline::UnlitShaderName() {
    if (!Active()) return std::nullopt;
    return std::string(UnlitShader);
}

std::optional<std::string> RenderPipeline::LitShaderName() {
    if (!Active()) return std::nullopt;
    return std::string(LitShader);
}

std::vector<std::string> RenderPipeline::RendererTypeNames() {
    if (!Active()) return {};
    return {DefaultRendererTypeName};
}

std::optional<std::string> RenderPipeline::RendererTypeName(int index) {
    // An inactive pipeline gives an empty list, so even index 0 or -1 yields none.
    const std::vector<std::string> names = RendererTypeNames();
    if (index < 0) index = 0;
    if (static_cast<std::size_t>(index) >= names.size()) return std::nullopt;
    return names[static_cast<std::size_t>(index)];
}

}  // namespace Engine::Render
