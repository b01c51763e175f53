#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"
#include "src/ar/guidance_arrow_builder.h"
#include "src/ar/hexagon_prism_builder.h"
#include "src/ar/monument_pulse_animator.h"
#include "src/ar/primitive_monument_factory.h"
#include "src/ar/pyramid_builder.h"

namespace Pexor::Features::AR {
namespace {

using Data::PlaceholderShapeType;
using Engine::Render::Material;
using Engine::Render::Mesh;

// The object needs a MeshFilter that holds a mesh, because both pointers are followed unchecked.
// The reference is good only while something still owns that mesh.
const Mesh& MeshOf(Engine::GameObject* object) {
    return *object->GetComponent<Engine::Render::MeshFilter>()->sharedMesh;
}

// Needs a MeshRenderer on the object, but the result may be null: a renderer without a material is
// a state some tests below expect.
std::shared_ptr<Material> MaterialOf(Engine::GameObject* object) {
    return object->GetComponent<Engine::Render::MeshRenderer>()->sharedMaterial();
}

// The expected value is a plain int because a text may give a number that has no named shape, such
// as 7 or -1.
struct ParseCase {
    const char* text;
    int expected;
};

TEST(PlaceholderShapes, ParseShapeNamesNumbersAndBlanks) {
    // Names match in any letter case and with blanks round them. A whole number is kept as it is,
    // sign included, even outside 0-3. The rest falls back to 0, the cube: blanks, unknown names,
    // "2x" with its trailing letter, a list of names, and 99999999999, which is beyond a 32-bit
    // int.
    const ParseCase cases[] = {
        {"sphere", 1}, {"SPHERE", 1}, {"Sphere", 1}, {"  Hexagon\t", 2}, {"pyramid", 3}, {"cube", 0},
        {"2", 2},      {" +3 ", 3},   {"7", 7},      {"-1", -1},         {"", 0},        {"   ", 0},
        {"Cone", 0},   {"2x", 0},     {"Sphere, Cube", 0}, {"99999999999", 0},
    };
    // The quotes round the text keep the empty and blank cases visible in a failure message.
    for (const auto& c : cases)
        EXPECT_EQ(static_cast<int>(PrimitiveMonumentFactory::ParseShape(c.text)), c.expected) << '"' << c.text << '"';
}

// The counts tell the meshes apart and follow from their build: a cube has 6 faces of 4 vertices
// and 2 triangles, so 24 and 12. The hexagon has 2 centres and 6 corners at top and bottom, so 14,
// with 6 + 6 cap and 12 side triangles.
struct ShapeCase {
    const char* shape;
    const char* meshName;
    int vertices;
    int triangles;
};

// The mesh each shape name gives, and the placeholder's name and scale.
TEST(PlaceholderShapes, CreateBuildsTheShapeNamedScaledAndPulsing) {
    // The last two rows reach the cube by different ways: "5" stays the number 5, which has no
    // mesh of its own, while "Star" is already parsed to 0.
    const ShapeCase cases[] = {
        {"Cube", "Cube", 24, 12},
        {"sphere", "Sphere", 425, 720},
        {"Hexagon", "HexagonPrism", 14, 24},
        {"PYRAMID", "Pyramid", 5, 6},
        {"5", "Cube", 24, 12},
        {"Star", "Cube", 24, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        Engine::GameObject* monument = PrimitiveMonumentFactory::Create(c.shape, "07_Tower", nullptr, 2.5f);
        EXPECT_EQ(monument->name, "07_Tower");
        EXPECT_EQ(MeshOf(monument).name, c.meshName);
        EXPECT_EQ(MeshOf(monument).vertexCount(), c.vertices);
        EXPECT_EQ(MeshOf(monument).triangleCount(), c.triangles);
        EXPECT_EQ(monument->transform()->localScale, Engine::Vector3(2.5f, 2.5f, 2.5f));
        EXPECT_NE(monument->GetComponent<MonumentPulseAnimator>(), nullptr);
    }
}

// A plain maximum would let infinity through, so the list shows that a scale which is not finite
// also ends at 0.1, as zero and negative ones do.
TEST(PlaceholderShapes, ScaleIsAtLeastATenth) {
    for (float scale : {0.05f, -3.0f, 0.0f, NAN, INFINITY}) {
        Engine::GameObject* monument = PrimitiveMonumentFactory::Create("Cube", "m", nullptr, scale);
        EXPECT_EQ(monument->transform()->localScale, Engine::Vector3(0.1f, 0.1f, 0.1f)) << scale;
    }
}

TEST(PlaceholderShapes, FallbackMaterialsAreSharedPerShapeInTheShapesColour) {
    auto* a = PrimitiveMonumentFactory::Create("Sphere", "a", nullptr, 1);
    auto* b = PrimitiveMonumentFactory::Create("sphere", "b", nullptr, 1);
    ASSERT_NE(MaterialOf(a), nullptr);
    // Compares pointers, not colours: the two spellings parse to the same shape and must share one
    // material object.
    EXPECT_EQ(MaterialOf(a), MaterialOf(b));

    const std::pair<const char*, Engine::UI::Color> colours[] = {
        {"Cube", {0.31f, 0.78f, 0.32f, 1}},
        {"Sphere", {0.14f, 0.88f, 0.93f, 1}},
        {"Hexagon", {0.99f, 0.62f, 0.18f, 1}},
        {"Pyramid", {1.0f, 0.33f, 0.29f, 1}},
        {"12", {0.31f, 0.78f, 0.32f, 1}},
    };
    // Filled in the order of the table, so indexes 0 to 3 are the named shapes and index 4 is the
    // "12", which has the cube's colour and stays out of the comparison of pairs below.
    std::vector<std::shared_ptr<Material>> made;
    for (const auto& [shape, colour] : colours) {
        auto material = MaterialOf(PrimitiveMonumentFactory::Create(shape, "m", nullptr, 1));
        ASSERT_NE(material, nullptr) << shape;
        EXPECT_EQ(material->color(), colour) << shape;
        EXPECT_EQ(material->shader()->name(), Engine::Render::RenderPipeline::UnlitShader);
        EXPECT_EQ(material->GetColor("_BaseColor"), colour);
        EXPECT_EQ(material->GetFloat("_Surface"), 0.0f);
        made.push_back(material);
    }
    // Four shapes, four materials (the number outside 0-3 has one of its own).
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j) EXPECT_NE(made[i], made[j]);
}

TEST(PlaceholderShapes, AGivenMaterialIsUsedAndMakesNoFallback) {
    auto given = std::make_shared<Material>(Engine::Render::Shader::Find("Standard"));
    // Other tests may have filled the map already, so the size is compared with its value just
    // before and not with a fixed number.
    const auto before = PrimitiveMonumentFactory::FallbackMaterials().size();
    auto* monument = PrimitiveMonumentFactory::Create("7", "m", given, 1);  // a shape no one asked for yet
    EXPECT_EQ(MaterialOf(monument), given);
    EXPECT_EQ(PrimitiveMonumentFactory::FallbackMaterials().size(), before);
}

TEST(PlaceholderShapes, ADestroyedFallbackMaterialIsMadeAgain) {
    auto first = PrimitiveMonumentFactory::GetFallbackMaterial(PlaceholderShapeType::Pyramid);
    ASSERT_NE(first, nullptr);
    // Destroying does not free the object while this test still holds a pointer to it. The
    // replacement therefore cannot reuse its address, and comparing the two pointers below is
    // meaningful.
    first->Destroy();
    auto second = PrimitiveMonumentFactory::GetFallbackMaterial(PlaceholderShapeType::Pyramid);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(PrimitiveMonumentFactory::GetFallbackMaterial(PlaceholderShapeType::Pyramid), second);
}

class NoShaders : public ::testing::Test {
protected:
    // Runs even when an assertion ends the test early. Without it the registry could stay empty
    // for tests that run later in the same process.
    void TearDown() override { Engine::Render::Shader::RestoreBuiltIns(); }
};

TEST_F(NoShaders, PlaceholdersKeepTheirCreationMaterialAndTheErrorRepeats) {
    // A shape whose fallback material (if any) was destroyed: it must be looked for again.
    const auto shape = static_cast<PlaceholderShapeType>(42);
    if (auto old = PrimitiveMonumentFactory::GetFallbackMaterial(shape)) old->Destroy();
    // Taken before the registry is emptied, and the log capture starts after that, so only lookups
    // made without shaders are counted below.
    const auto primitiveDefault = Engine::Render::Primitives::DefaultMaterial();
    Engine::Render::Shader::UnregisterAll();
    Engine::LogCapture log;
    auto* cube = PrimitiveMonumentFactory::Create("42", "c", nullptr, 1);
    EXPECT_EQ(MaterialOf(cube), primitiveDefault);  // the primitive's own
    EXPECT_EQ(PrimitiveMonumentFactory::GetFallbackMaterial(shape), nullptr);
    // One line comes from Create and one from the direct call after it. A failed lookup is thus
    // not remembered as an answer: each request tries again and reports again.
    EXPECT_EQ(log.Lines(Engine::LogType::Error),
              (std::vector<std::string>(2, "[Pexor] No runtime shader found for AR placeholder materials.")));
    // The failed shape does have an entry, since at() would throw without one, but its value
    // counts as missing.
    EXPECT_TRUE(Material::IsMissing(PrimitiveMonumentFactory::FallbackMaterials().at(shape)));

    Engine::Render::Shader::RestoreBuiltIns();
    // The entry left by the failure must not block a later success once shaders are back.
    EXPECT_NE(PrimitiveMonumentFactory::GetFallbackMaterial(shape), nullptr);
}

// Vertices 0 and 1 are the cap centres. Corner k stands at k times 60 degrees, with its top vertex
// at 2 + 2k and its bottom one at 3 + 2k, so corner 3 is vertices 8 and 9.
TEST(HexagonPrism, CornersStandEastAndWestWithFlatSidesNorthAndSouth) {
    const auto mesh = HexagonPrismBuilder::Build(0.5f, 1.0f);
    EXPECT_EQ(mesh->name, "HexagonPrism");
    ASSERT_EQ(mesh->vertexCount(), 14);
    EXPECT_EQ(mesh->vertices[0], Engine::Vector3(0, 0.5f, 0));
    EXPECT_EQ(mesh->vertices[1], Engine::Vector3(0, -0.5f, 0));
    EXPECT_EQ(mesh->vertices[2], Engine::Vector3(0.5f, 0.5f, 0));   // corner 0: east, top
    EXPECT_EQ(mesh->vertices[3], Engine::Vector3(0.5f, -0.5f, 0));  // and bottom
    EXPECT_NEAR(mesh->vertices[4].x, 0.25f, 1e-6f);                  // corner 1: towards north
    EXPECT_NEAR(mesh->vertices[4].z, 0.5f * std::sqrt(3.0f) / 2, 1e-6f);
    EXPECT_NEAR(mesh->vertices[8].x, -0.5f, 1e-6f);  // corner 3: west
    // The northernmost points are a whole edge (corners 1 and 2), not a corner.
    EXPECT_NEAR(mesh->vertices[4].z, mesh->vertices[6].z, 1e-6f);
    EXPECT_NEAR(mesh->bounds().size().y, 1.0f, 1e-6f);
    EXPECT_NEAR(mesh->normals[0].y, 1.0f, 1e-6f);   // the top centre belongs to the top cap only
    EXPECT_NEAR(mesh->normals[1].y, -1.0f, 1e-6f);

    // The 72 indices start with 18 for the top cap and 18 for the bottom, and the sides follow.
    // Top triangle k joins the centre with corners k and k + 1, and the last one, 0, 12, 2, wraps
    // round to corner 0. The bottom names its corners in reverse order so that it faces down.
    const std::vector<int> start{0, 2, 4, 0, 4, 6};
    EXPECT_EQ(std::vector<int>(mesh->triangles.begin(), mesh->triangles.begin() + 6), start);
    const std::vector<int> lastCap{0, 12, 2};
    EXPECT_EQ(std::vector<int>(mesh->triangles.begin() + 15, mesh->triangles.begin() + 18), lastCap);
    const std::vector<int> bottom{1, 5, 3};
    EXPECT_EQ(std::vector<int>(mesh->triangles.begin() + 18, mesh->triangles.begin() + 21), bottom);
    const std::vector<int> lastSides{12, 13, 3, 12, 3, 2};
    EXPECT_EQ(std::vector<int>(mesh->triangles.end() - 6, mesh->triangles.end()), lastSides);
}

// Seen from outside, each triangle of the built shapes runs counter-clockwise,
// so every face's normal points away from the shape's centre.
TEST(BuiltShapes, EveryFaceTurnsOutward) {
    // The guidance arrow is left out because some of its triangles have no area, and their zero
    // normal would fail the strict comparison.
    for (const auto& mesh : {HexagonPrismBuilder::Build(0.5f, 1.0f), PyramidBuilder::Build(1.0f, 1.2f)}) {
        SCOPED_TRACE(mesh->name);
        for (int t = 0; t < mesh->triangleCount(); ++t) {
            // The sum of the three corners points the same way as their mean, and only the sign
            // matters, so it isn't divided by 3. The check relies on the origin lying inside the
            // shape.
            Engine::Vector3 centre(0);
            for (int k = 0; k < 3; ++k) centre += mesh->vertices[static_cast<std::size_t>(mesh->triangles[3 * t + k])];
            EXPECT_GT(glm::dot(mesh->FaceNormal(3 * t), centre), 0.0f) << "triangle " << t;
        }
    }
}

TEST(Pyramid, SpansItsBaseAndHeightRoundTheOrigin) {
    const auto mesh = PyramidBuilder::Build(1.0f, 1.2f);
    EXPECT_EQ(mesh->name, "Pyramid");
    EXPECT_EQ(mesh->vertices[4], Engine::Vector3(0, 0.6f, 0));
    EXPECT_EQ(mesh->bounds().min(), Engine::Vector3(-0.5f, -0.6f, -0.5f));
    EXPECT_EQ(mesh->bounds().max(), Engine::Vector3(0.5f, 0.6f, 0.5f));
    // Two triangles close the square base, then each side joins two neighbouring base corners with
    // the apex, vertex 4. The last side, 3, 0, 4, wraps round to the first corner.
    EXPECT_EQ(mesh->triangles, (std::vector<int>{0, 2, 1, 0, 3, 2, 0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}));
    EXPECT_NEAR(mesh->normals[4].y, 1.0f, 1e-6f);  // the apex: the four sides average to up
}

TEST(BuiltShapes, CreateObjectGivesEachObjectAMeshOfItsOwnAndNoMaterial) {
    auto* a = HexagonPrismBuilder::CreateObject();
    auto* b = HexagonPrismBuilder::CreateObject();
    EXPECT_EQ(a->name, "Hexagon");
    EXPECT_NE(&MeshOf(a), &MeshOf(b));
    // The renderer exists but holds nothing, so whoever creates the object has to supply a
    // material.
    EXPECT_EQ(MaterialOf(a), nullptr);
    auto* p = PyramidBuilder::CreateObject();
    EXPECT_EQ(p->name, "Pyramid");
    EXPECT_EQ(MaterialOf(p), nullptr);
    EXPECT_NEAR(MeshOf(p).bounds().size().y, 1.2f, 1e-6f);
}

// The vertices are two layers of 7 in the same order, so vertex 13 is the tip, vertex 6, raised by
// the thickness of 0.08. North is +z, as for the hexagon.
TEST(GuidanceArrow, IsAFlatArrowPointingNorth) {
    const auto mesh = GuidanceArrowBuilder::BuildMesh();
    EXPECT_EQ(mesh->name, "GuidanceArrow");
    EXPECT_EQ(mesh->vertexCount(), 14);
    EXPECT_EQ(mesh->triangleCount(), 24);
    EXPECT_TRUE(mesh->HasValidTriangles());
    EXPECT_EQ(mesh->vertices[6], Engine::Vector3(0, 0, 0.58f));
    EXPECT_EQ(mesh->vertices[13], Engine::Vector3(0, 0.08f, 0.58f));
    EXPECT_NEAR(mesh->bounds().size().x, 0.72f, 1e-6f);
    EXPECT_NEAR(mesh->bounds().size().z, 0.98f, 1e-6f);
    // The last four join shaft and head and have no area.
    for (int t = 20; t < 24; ++t) EXPECT_NEAR(glm::length(mesh->FaceNormal(3 * t)), 0.0f, 1e-6f) << t;
}

}  // namespace
}  // namespace Pexor::Features::AR
