#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/anim/model_asset.h"

namespace Engine::Anim {

// Reads a glTF 2.0 model: binary (.glb) or JSON text with its buffers
// embedded as data URIs. Nothing outside the given bytes is read (external
// buffer and image files are refused); images are not decoded. Triangle
// primitives become sub-meshes; node translation, rotation and scale
// channels become clips (morph-target weights are skipped).
//
// glTF is right-handed with the model facing +z; the engine's frame is
// left-handed. The reader mirrors x (positions, normals, rotations), which
// keeps the model facing +z and its triangles' front faces outward.
class GltfReader {
public:
    // None, with the reason in `error`, for anything that is not a whole,
    // consistent glTF model.
    static std::shared_ptr<ModelAsset> Read(std::span<const std::uint8_t> bytes, const std::string& name,
                                            std::string* error = nullptr);

    GltfReader() = delete;
};

}  // namespace Engine::Anim
