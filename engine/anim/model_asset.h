#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace Engine::Anim {

// A model packaged with the app: a tree of named nodes, some with meshes, and
// the animation clips stored with it. Read from glTF 2.0 files (.glb, or
// .gltf with embedded buffers) in the packaged resources, converted to the
// engine's frame (x right, y up, z forward; the model's front faces +z).
// Shared and read-only; instances are new scene objects.
class ModelAsset {
public:
    struct Node {
        std::string name;
        Vector3 localPosition{0, 0, 0};
        Quaternion localRotation{1, 0, 0, 0};
        Vector3 localScale{1, 1, 1};
        int mesh = -1;         // index into meshes
        bool skinned = false;  // drawn by a skinned-mesh renderer
        std::vector<int> children;
    };

    std::string name;  // the file's name without its extension
    std::vector<Node> nodes;
    std::vector<int> roots;  // the nodes at the top of the model
    std::vector<std::shared_ptr<Render::Mesh>> meshes;
    // Per mesh, one material per sub-mesh (none where no shader exists).
    std::vector<std::vector<std::shared_ptr<Render::Material>>> meshMaterials;
    std::vector<std::shared_ptr<const AnimationClip>> clips;  // in file order

    // A new object named after the model, at the top of the scene or under
    // `parent` (identity local pose), with the model's nodes as its children:
    // their poses, and on mesh nodes a mesh filter and a mesh renderer (or a
    // skinned-mesh renderer) sharing the model's meshes and materials. Clip
    // paths are measured from this object.
    GameObject* Instantiate(GameObject* parent = nullptr) const;

    // The model at a resource path (Resources; the file must be .glb or
    // .gltf), read once and then kept while the file is unchanged. None when
    // there is no such model; an unreadable file is also logged as an error.
    static std::shared_ptr<const ModelAsset> Load(std::string_view resourcePath);
    // The clips stored with the model at the path; none without a model.
    static std::vector<std::shared_ptr<const AnimationClip>> LoadClips(std::string_view resourcePath);
    static void ClearCache();
};

}  // namespace Engine::Anim
