#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

namespace Engine::Render {

// What makes an object visible: the base of the mesh, skinned-mesh and line
// renderers. It draws while it is enabled and its object is active, with its
// materials (one per sub-mesh), which are shared, never copied.
class Renderer : public Component {
public:
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    // The first material; none without materials.
    std::shared_ptr<Material> sharedMaterial() const {
        return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
    }
    // Makes `material` the first (and, without materials, the only) one.
    void SetSharedMaterial(std::shared_ptr<Material> material) {
        if (sharedMaterials.empty())
            sharedMaterials.push_back(std::move(material));
        else
            sharedMaterials.front() = std::move(material);
    }
};

}  // namespace Engine::Render
