/*
 * Loads glTF models from the packaged resources, keeps parsed models in a process-wide cache and
 * builds scene objects from them. Load finds the file, compares its write time and size with the
 * cached entry, and parses the bytes only when there is no match. Instantiate walks the node tree
 * from the roots and creates one object per node; the meshes and materials stay shared with the
 * asset.
 */
#include "engine/anim/model_asset.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "engine/anim/gltf_reader.h"
#include "engine/core/log.h"
#include "engine/io/resources.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace Engine::Anim {
namespace {

// A parsed model with the stamp of its file. The entry is used only while both the write time and
// the size still match.
struct CachedModel {
    std::filesystem::file_time_type written;
    std::uintmax_t size = 0;
    std::shared_ptr<const ModelAsset> asset;
};

std::map<std::string, CachedModel>& Cache() {
    static std::map<std::string, CachedModel> cache;
    return cache;
}

// Works depth first, since a child needs its parent's object. The index is not range-checked here,
// so roots and children must hold valid node indices and form no cycle.
void InstantiateNode(const ModelAsset& asset, int index, GameObject* parent) {
    const ModelAsset::Node& node = asset.nodes[static_cast<std::size_t>(index)];
    GameObject* object = GameObject::Create(node.name, parent);
    Transform* t = object->transform();
    t->localPosition = node.localPosition;
    t->localRotation = node.localRotation;
    t->localScale = node.localScale;
    // A mesh of -1 means the node draws nothing. The same index is used on meshMaterials, which
    // therefore needs an entry for each mesh.
    if (node.mesh >= 0 && node.mesh < static_cast<int>(asset.meshes.size())) {
        const auto& mesh = asset.meshes[static_cast<std::size_t>(node.mesh)];
        const auto& materials = asset.meshMaterials[static_cast<std::size_t>(node.mesh)];
        if (node.skinned) {
            auto* renderer = object->AddComponent<Render::SkinnedMeshRenderer>();
            renderer->sharedMesh = mesh;
            renderer->sharedMaterials = materials;
        } else {
            object->AddComponent<Render::MeshFilter>()->sharedMesh = mesh;
            object->AddComponent<Render::MeshRenderer>()->sharedMaterials = materials;
        }
    }
    for (int child : node.children) InstantiateNode(asset, child, object);
}

}  // namespace

// The extra root object lets a model with several top nodes come back as one object.
GameObject* ModelAsset::Instantiate(GameObject* parent) const {
    GameObject* root = GameObject::Create(name, parent);
    for (int index : roots) InstantiateNode(*this, index, root);
    return root;
}

std::shared_ptr<const ModelAsset> ModelAsset::Load(std::string_view resourcePath) {
    const auto file = Resources::Find(resourcePath);
    if (!file) return nullptr;
    // The comparison is case-sensitive, so "model.GLB" gives null without a log entry.
    const std::string extension = file->extension().string();
    if (extension != ".glb" && extension != ".gltf") return nullptr;

    std::error_code ec;
    const auto written = std::filesystem::last_write_time(*file, ec);
    const auto size = std::filesystem::file_size(*file, ec);
    const std::string key = file->string();
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end() && !ec && it->second.written == written && it->second.size == size)
        return it->second.asset;

    const auto bytes = Resources::LoadBytes(resourcePath);
    if (!bytes) return nullptr;
    std::string error;
    std::shared_ptr<const ModelAsset> asset = GltfReader::Read(*bytes, file->stem().string(), &error);
    if (!asset) {
        Log::Error("Model '" + std::string(resourcePath) + "' could not be read: " + error);
        // Drops an entry left from an earlier, readable state of the file.
        cache.erase(key);
        return nullptr;
    }
    if (!ec) cache[key] = CachedModel{written, size, asset};
    return asset;
}

std::vector<std::shared_ptr<const AnimationClip>> ModelAsset::LoadClips(std::string_view resourcePath) {
    auto asset = Load(resourcePath);
    return asset ? asset->clips : std::vector<std::shared_ptr<const AnimationClip>>{};
}

// Releases only the cache's references; models that callers still hold live on.
void ModelAsset::ClearCache() { Cache().clear(); }

}  // namespace Engine::Anim
