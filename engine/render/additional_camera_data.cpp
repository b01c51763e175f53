/*
 * Answers the renderer-name query by passing the current index to RenderPipeline on each call,
 * caching nothing.
 */
#include "engine/render/additional_camera_data.h"

#include "engine/render/render_pipeline.h"

namespace Engine::Render {

std::optional<std::string> AdditionalCameraData::ScriptableRendererTypeName() const {
    return RenderPipeline::RendererTypeName(rendererIndex);
}

}  // namespace Engine::Render
