/*
 * Loads glTF models through the resource root and checks the nodes, meshes and clips that come
 * out, the objects instantiated from them, and the input the reader has to refuse.
 * ModelAsset::Load takes an address without an extension and yields null on failure, while
 * GltfReader::Read takes raw bytes and also fills an error text. The resource root is shared by
 * the whole process, so the fixture sets it before each of its tests and clears it afterwards. The
 * plain GltfReader tests have no fixture and must look after the root themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/gltf_reader.h"
#include "engine/anim/model_asset.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/io/resources.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace Engine::Anim {
namespace {

class ModelAssets : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/ar_content"); }
    void TearDown() override { Resources::SetRoot({}); }

    // Keeps the asset's order and any duplicates, so a comparison with the result also checks the
    // order of the clips.
    static std::vector<std::string> ClipNames(const ModelAsset& asset) {
        std::vector<std::string> names;
        for (const auto& clip : asset.clips) names.push_back(clip->name);
        return names;
    }
};

TEST_F(ModelAssets, ReadsNodesMeshesAndClipsOfAModel) {
    const auto asset = ModelAsset::Load("Models/door_flag");
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->name, "door_flag");
    ASSERT_EQ(asset->roots.size(), 1u);
    // roots holds indices into nodes, not the nodes themselves.
    EXPECT_EQ(asset->nodes[static_cast<std::size_t>(asset->roots[0])].name, "Body");
    // The order matters beyond this check, because the lines below pick clips by index: 1 is
    // Door|Open, 5 is Empty and 7 is Handle|Step. Names with nothing before the bar, or with no
    // bar at all, come through unchanged.
    EXPECT_EQ(ClipNames(*asset), (std::vector<std::string>{"__preview__Take", "Door|Open", "Flag|Wave", "Idle",
                                                           "|Spin", "Empty", "Ghost|Float", "Handle|Step"}));
    EXPECT_FLOAT_EQ(asset->clips[1]->length(), 2.0f);
    // A clip without any length is kept in the list instead of being dropped, so the indices after
    // it hold.
    EXPECT_FLOAT_EQ(asset->clips[5]->length(), 0.0f);
    // Channels name their transform by its path from the model's top.
    EXPECT_EQ(asset->clips[1]->channels[0].path, "Body/Door");
    EXPECT_EQ(asset->clips[7]->channels[0].path, "Body/Door/Handle");
    EXPECT_EQ(asset->clips[7]->channels[0].interpolation, AnimationChannel::Interpolation::Step);
}

TEST_F(ModelAssets, InstancesMirrorTheFileIntoTheEngineFrame) {
    const auto asset = ModelAsset::Load("Models/door_flag");
    ASSERT_NE(asset, nullptr);
    // The instance gets a top object named after the asset, above the file's own root node Body.
    // That is why the paths below start with door_flag, while channel paths start with Body.
    GameObject* root = asset->Instantiate();
    EXPECT_EQ(root->name, "door_flag");
    GameObject* door = Runtime::Find("door_flag/Body/Door");
    ASSERT_NE(door, nullptr);
    // glTF's +x (the model's left) is the engine's -x.
    EXPECT_FLOAT_EQ(door->transform()->localPosition.x, -0.5f);
    ASSERT_NE(Runtime::Find("door_flag/Body/Door/Handle"), nullptr);
    const auto* filter = door->GetComponent<Render::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    // A node's mesh is an index into the asset's meshes. The pointers must be equal: an instance
    // shares the asset's mesh and does not copy it.
    EXPECT_EQ(filter->sharedMesh, asset->meshes[static_cast<std::size_t>(asset->nodes[1].mesh)]);
    const auto* renderer = door->GetComponent<Render::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sharedMaterial(), nullptr);
    EXPECT_NEAR(renderer->sharedMaterial()->color().b, 0.72f, 1e-5f);
}

TEST_F(ModelAssets, AreReadOnceWhileTheFileIsUnchanged) {
    // Equal pointers show that the second call handed out the first call's asset. Both results
    // live until the comparison is done, so the asset can't be released between the two calls.
    EXPECT_EQ(ModelAsset::Load("Models/door_flag"), ModelAsset::Load("Models/door_flag"));
    EXPECT_EQ(ModelAsset::Load("Models/missing"), nullptr);
    EXPECT_TRUE(ModelAsset::LoadClips("Models/missing").empty());
    // A resource that is not a model is no model.
    EXPECT_EQ(ModelAsset::Load("Pexor/routes.demo"), nullptr);
}

// The packaged models carry the clips the catalogue asks for, and after the
// change of frame every triangle still faces the side its normals point to.
TEST_F(ModelAssets, PackagedModelsHaveTheirClipsAndOutwardFaces) {
    // Replaces the fixture root that SetUp chose; TearDown clears this one as well.
    Resources::SetRoot(std::string(PEXOR_SOURCE_DIR) + "/assets/Resources");
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected{
        {"syuyumbike_tower", {"Crescent|Turn"}},
        {"kul_sharif_crescent", {"Crescent|Spin"}},
        {"kazan_cat", {"Tail|Wag"}},
        {"epiphany_belltower", {"Bell|Swing"}},
        {"shamil_house", {"Vane|Turn"}},
        {"zilant", {"Wings|Flap", "Tail|Swing"}},
    };
    for (const auto& [name, clips] : expected) {
        SCOPED_TRACE(name);
        const auto asset = ModelAsset::Load("Pexor/Models/" + name);
        ASSERT_NE(asset, nullptr);
        // The whole list is compared, so an additional clip or a different order fails too.
        EXPECT_EQ(ClipNames(*asset), clips);
        for (const auto& clip : asset->clips) EXPECT_GT(clip->length(), 0.0f);
        ASSERT_FALSE(asset->meshes.empty());
        for (const auto& mesh : asset->meshes) {
            // Must come before the loop, which uses the triangle entries as indices into normals
            // without a check of its own.
            ASSERT_TRUE(mesh->HasValidTriangles());
            for (int t = 0; t < mesh->triangleCount(); ++t) {
                // Triangle t owns the entries from 3t, so triangle 2 starts at entry 6. The normal
                // is taken from its first corner only. Mirroring one axis reverses the winding, so
                // without swapping corners the face would point inwards and the dot product would
                // be negative. A triangle without area fails as well, since zero is not greater
                // than zero.
                const Vector3 face = mesh->FaceNormal(3 * t);
                const Vector3 normal = mesh->normals[static_cast<std::size_t>(mesh->triangles[3 * t])];
                EXPECT_GT(glm::dot(face, normal), 0.0f) << mesh->name << " triangle " << t;
            }
        }
    }
}

TEST(GltfReader, RejectsWhatIsNotAWholeModel) {
    std::string error;
    const std::vector<std::uint8_t> garbage{'n', 'o', 'p', 'e'};
    EXPECT_EQ(GltfReader::Read(garbage, "x", &error), nullptr);
    EXPECT_FALSE(error.empty());

    // Sets the root just for this read and clears it again, so that it doesn't stay set for later
    // tests.
    const auto bytes = [] {
        Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/ar_content");
        auto b = Resources::LoadBytes("Models/door_flag");
        Resources::SetRoot({});
        return b;
    }();
    ASSERT_TRUE(bytes.has_value());
    // The first half of a good model. The error text may still be the one from the garbage above,
    // so only the null result is checked here.
    std::vector<std::uint8_t> truncated(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(bytes->size() / 2));
    EXPECT_EQ(GltfReader::Read(truncated, "x", &error), nullptr);
}

TEST(GltfReader, NeverReadsFilesAModelPointsTo) {
    const std::string text = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":12,"uri":"../../secret.bin"}]})";
    std::string error;
    // The model must be refused, not loaded with an empty buffer, and the message has to name the
    // file it asked for.
    EXPECT_EQ(GltfReader::Read(std::vector<std::uint8_t>(text.begin(), text.end()), "x", &error), nullptr);
    EXPECT_NE(error.find("secret.bin"), std::string::npos) << error;
}

TEST(GltfReader, RejectsAccessorsThatReachPastTheirBuffer) {
    // One triangle's positions claimed, four bytes stored.
    const std::string text =
        R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":4,"uri":"data:application/octet-stream;base64,AAAAAA=="}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":4}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,1]}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],"nodes":[{"mesh":0}],"scenes":[{"nodes":[0]}]})";
    std::string error;
    // Three positions of three 4-byte floats need 36 bytes, but the view and its buffer hold 4.
    // The JSON itself is well formed, so the refusal has to come from comparing sizes.
    EXPECT_EQ(GltfReader::Read(std::vector<std::uint8_t>(text.begin(), text.end()), "x", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace Engine::Anim
