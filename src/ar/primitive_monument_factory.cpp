/*
 * Turns a shape text into a finished placeholder object. The text is parsed to a shape, the shape
 * picks a builder or an engine primitive, and the result then gets its name, scale, material and
 * pulse animator. The caller's material wins; when it is missing, the shape's fallback is looked
 * up in a map held here and made on demand. That map is the state shared between calls, and it has
 * no lock, so calls must not overlap on several threads.
 */
#include "src/ar/primitive_monument_factory.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "engine/core/log.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "src/ar/hexagon_prism_builder.h"
#include "src/ar/monument_pulse_animator.h"
#include "src/ar/pyramid_builder.h"
#include "src/ar/runtime_material.h"
#include "src/catalog/blank_text.h"

namespace Pexor::Features::AR {
namespace {

using Data::PlaceholderShapeType;
using MaterialMap = std::map<PlaceholderShapeType, std::shared_ptr<Engine::Render::Material>>;

// A function-local static, built on the first call, so it is ready even if another static object
// asks for a material during start-up.
MaterialMap& Materials() {
    static MaterialMap materials;
    return materials;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter: tolower is undefined for a negative char, which UTF-8 bytes
               // above 0x7F become where char is signed.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A decimal integer with an optional sign that fits 32 bits.
std::optional<std::int32_t> ParseInteger(std::string_view s) {
    // from_chars accepts a leading minus but not a plus, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars stops without error at the first character it cannot use: "12abc" yields 12 with
    // the end at "a". Comparing the end refuses such text, and 2147483648 is refused through ec as
    // out of range.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

}  // namespace

PlaceholderShapeType PrimitiveMonumentFactory::ParseShape(std::string_view value) {
    const std::string_view text = Data::TrimWhiteSpace(value);
    if (text.empty()) return PlaceholderShapeType::Cube;
    constexpr std::array<std::pair<std::string_view, PlaceholderShapeType>, 4> names{{
        {"Cube", PlaceholderShapeType::Cube},
        {"Sphere", PlaceholderShapeType::Sphere},
        {"Hexagon", PlaceholderShapeType::Hexagon},
        {"Pyramid", PlaceholderShapeType::Pyramid},
    }};
    for (const auto& [name, shape] : names)
        if (EqualsIgnoringCase(text, name)) return shape;
    // The cast has no range check. "7" becomes a shape value without a name, which the default
    // branches of Create and GetFallbackColor handle like a cube, while GetFallbackMaterial stores
    // its material under its own key 7.
    if (auto number = ParseInteger(text)) return static_cast<PlaceholderShapeType>(*number);
    return PlaceholderShapeType::Cube;
}

Engine::GameObject* PrimitiveMonumentFactory::Create(std::string_view shapeName, const std::string& objectName,
                                                     const std::shared_ptr<Engine::Render::Material>& material,
                                                     float uniformScale) {
    const PlaceholderShapeType shape = ParseShape(shapeName);
    Engine::GameObject* monument = nullptr;
    switch (shape) {
        case PlaceholderShapeType::Pyramid: monument = PyramidBuilder::CreateObject(); break;
        case PlaceholderShapeType::Hexagon: monument = HexagonPrismBuilder::CreateObject(); break;
        case PlaceholderShapeType::Sphere:
            monument = Engine::Render::Primitives::CreatePrimitive(Engine::Render::PrimitiveType::Sphere);
            break;
        default: monument = Engine::Render::Primitives::CreatePrimitive(Engine::Render::PrimitiveType::Cube); break;
    }
    // Replaces the name given at creation, such as "Pyramid" from PyramidBuilder.
    monument->name = objectName;

    // A scale that is not a number (or is infinite) counts as the smallest.
    const float scale = std::isfinite(uniformScale) ? std::max(0.1f, uniformScale) : 0.1f;
    // Uniform on all axes. With the floor applied, 2.5 stays 2.5, while 0.05, 0 and -2 all become
    // 0.1, so a monument never vanishes or turns inside out.
    monument->transform()->localScale = Engine::Vector3(scale, scale, scale);

    if (!Engine::Render::Material::IsMissing(material)) {
        ApplyMaterial(monument, material);
    } else if (auto fallback = GetFallbackMaterial(shape)) {
        ApplyMaterial(monument, fallback);
    }

    monument->AddComponent<MonumentPulseAnimator>();
    return monument;
}

void PrimitiveMonumentFactory::ApplyMaterial(Engine::GameObject* monument,
                                             const std::shared_ptr<Engine::Render::Material>& material) {
    if (!monument || !material) return;
    if (auto* renderer = monument->GetComponent<Engine::Render::Renderer>()) renderer->SetSharedMaterial(material);
}

std::shared_ptr<Engine::Render::Material> PrimitiveMonumentFactory::GetFallbackMaterial(PlaceholderShapeType shape) {
    MaterialMap& materials = Materials();
    // An entry can be present and still hold a material that has gone missing, so finding the key
    // is not enough.
    if (auto it = materials.find(shape); it != materials.end() && !Engine::Render::Material::IsMissing(it->second))
        return it->second;

    auto material = CreateRuntimeMaterial(GetFallbackColor(shape));
    if (!material) {
        Engine::Log::Error("[Pexor] No runtime shader found for AR placeholder materials.");
        return nullptr;
    }
    if (material->HasProperty("_Surface")) material->SetFloat("_Surface", 0.0f);
    // Assignment through the index replaces a stale entry; insert or emplace would leave the
    // missing material in place. A failed creation returns earlier and stores nothing.
    materials[shape] = material;
    return material;
}

Engine::UI::Color PrimitiveMonumentFactory::GetFallbackColor(PlaceholderShapeType shape) {
    switch (shape) {
        case PlaceholderShapeType::Sphere: return {0.14f, 0.88f, 0.93f, 1.0f};
        case PlaceholderShapeType::Hexagon: return {0.99f, 0.62f, 0.18f, 1.0f};
        case PlaceholderShapeType::Pyramid: return {1.0f, 0.33f, 0.29f, 1.0f};
        default: return {0.31f, 0.78f, 0.32f, 1.0f};
    }
}

const std::map<PlaceholderShapeType, std::shared_ptr<Engine::Render::Material>>&
PrimitiveMonumentFactory::FallbackMaterials() {
    // This is the live map, not a snapshot, so later GetFallbackMaterial calls show up through the
    // returned reference.
    return Materials();
}

}  // namespace Pexor::Features::AR
