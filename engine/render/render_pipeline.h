#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Engine::Render {

// The scene render pipeline: its own unlit and lit shaders and its list of
// renderers, which cameras pick by index (AdditionalCameraData). It is active
// unless the platform switches it off; without it, scenes use the built-in
// shaders ("Standard", "Unlit/Color", ...) and cameras have no renderer.
class RenderPipeline {
public:
    static constexpr const char* UnlitShader = "Scene Pipeline/Unlit";
    static constexpr const char* LitShader = "Scene Pipeline/Lit";
    static constexpr const char* DefaultRendererTypeName = "SceneRenderer";

    static bool IsActive();
    static void SetActive(bool active);

    // The pipeline's unlit or lit shader name; none while it is inactive.
    static std::optional<std::string> UnlitShaderName();
    static std::optional<std::string> LitShaderName();

    // Type names of the pipeline's renderers; empty while it is inactive.
    static std::vector<std::string> RendererTypeNames();
    // The renderer at `index` (below 0: the default renderer, index 0); none
    // out of range or while the pipeline is inactive.
    static std::optional<std::string> RendererTypeName(int index);

    RenderPipeline() = delete;
};

}  // namespace Engine::Render
