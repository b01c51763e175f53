#pragma once
#include <optional>
#include <string>

#include "engine/core/component.h"

namespace Engine::Render {

// The render pipeline's settings for the camera on the same object.
class AdditionalCameraData : public Component {
public:
    int rendererIndex = -1;  // below 0: the pipeline's default renderer
    bool renderPostProcessing = false;
    bool allowXRRendering = true;
    bool requiresDepthTexture = false;
    bool requiresColorTexture = false;

    // The type name of the renderer that draws the camera; none when the
    // pipeline is inactive or has no renderer at that index.
    std::optional<std::string> ScriptableRendererTypeName() const;
};

}  // namespace Engine::Render
