/*
 * Checks the shared shader registry, what the render pipeline reports while inactive, and how a
 * Material ties its main colour to a property of its shader. Material tests look up built-in
 * shaders, so they depend on the registry being intact.
 */
#include <gtest/gtest.h>

#include "engine/render/additional_camera_data.h"
#include "engine/render/material.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"

namespace Engine::Render {
namespace {

class ShaderRegistry : public ::testing::Test {
protected:
    // The registry and the pipeline state outlive a test, so both are put back or later lookups
    // would find nothing.
    void TearDown() override {
        Shader::RestoreBuiltIns();
        RenderPipeline::SetActive(true);
    }
};

TEST_F(ShaderRegistry, FindsKnownNamesExactlyAndNothingElse) {
    EXPECT_NE(Shader::Find("Unlit/Color"), nullptr);
    EXPECT_NE(Shader::Find(RenderPipeline::UnlitShader), nullptr);
    EXPECT_EQ(Shader::Find("unlit/color"), nullptr);
    EXPECT_EQ(Shader::Find("Legacy/Diffuse"), nullptr);
    EXPECT_EQ(Shader::Find(""), nullptr);
}

TEST_F(ShaderRegistry, ShadersCanBeTakenOutAndRestored) {
    Shader::Unregister("Standard");
    EXPECT_EQ(Shader::Find("Standard"), nullptr);
    Shader::UnregisterAll();
    EXPECT_TRUE(Shader::RegisteredNames().empty());
    Shader::RestoreBuiltIns();
    EXPECT_NE(Shader::Find("Standard"), nullptr);
}

TEST_F(ShaderRegistry, InactivePipelineHasNoShadersOrRenderers) {
    // Index -1 is accepted and names a renderer, while 3 has none and gives an empty optional.
    EXPECT_EQ(RenderPipeline::RendererTypeName(-1), std::optional<std::string>("SceneRenderer"));
    EXPECT_EQ(RenderPipeline::RendererTypeName(3), std::nullopt);
    RenderPipeline::SetActive(false);
    EXPECT_EQ(RenderPipeline::UnlitShaderName(), std::nullopt);
    EXPECT_EQ(AdditionalCameraData().ScriptableRendererTypeName(), std::nullopt);
}

TEST(Material, MainColourIsTheShadersColourProperty) {
    Material pipeline(Shader::Find(RenderPipeline::UnlitShader));
    // Without a name, SetColor writes the property this shader uses for its main colour, here
    // _BaseColor. The sprite shader below uses _Color, and color() reads that one back.
    pipeline.SetColor(UI::Color(0.5f, 0.25f, 1, 1));
    EXPECT_EQ(pipeline.GetColor("_BaseColor"), UI::Color(0.5f, 0.25f, 1, 1));
    EXPECT_TRUE(pipeline.HasProperty("_Surface"));
    EXPECT_FALSE(pipeline.HasProperty("_Color"));

    Material sprites(Shader::Find("Sprites/Default"));
    sprites.SetColor("_Color", UI::Color(0, 1, 0, 1));
    EXPECT_EQ(sprites.color(), UI::Color(0, 1, 0, 1));
    // The queue comes from the shader until SetRenderQueue overrides it.
    EXPECT_EQ(sprites.renderQueue(), Shader::TransparentQueue);
    sprites.SetRenderQueue(2500);
    EXPECT_EQ(sprites.renderQueue(), 2500);

    // The main colour is still kept and read back without a property to hold it, and an unknown
    // float reads as 0.
    Material background(Shader::Find("AR/CameraBackground"));  // no colour property
    background.SetColor(UI::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(background.color(), UI::Color(0.1f, 0.2f, 0.3f, 1));
    EXPECT_EQ(background.GetFloat("_Missing"), 0.0f);
}

TEST(Material, DestroyedMaterialsCountAsMissing) {
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    EXPECT_FALSE(Material::IsMissing(material));
    // The pointer stays non-null after Destroy, so a plain null check would miss this; IsMissing
    // covers both cases.
    material->Destroy();
    EXPECT_TRUE(Material::IsMissing(material));
    EXPECT_TRUE(Material::IsMissing(nullptr));
}

}  // namespace
}  // namespace Engine::Render
