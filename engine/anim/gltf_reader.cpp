/*
 * Turns glTF bytes into a ModelAsset in two stages: tinygltf parses them into its own model, then
 * Convert builds materials, meshes, the node tree and clips from that. Materials come before
 * meshes because primitives pick them by index, and clips come last because their channels are
 * stored by node path, which needs the finished tree. The helpers throw Failure for data they
 * refuse, and Read turns that into null and a reason, so no half-built asset gets out. The macros
 * must stand before the include: the first puts tinygltf's implementation into this translation
 * unit, and only one may hold it.
 */
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "engine/anim/gltf_reader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader.h"

namespace Engine::Anim {
namespace {

// ---- no file access: a packaged model must hold everything it needs ----

bool NoFileExists(const std::string&, void*) { return false; }
std::string NoExpand(const std::string& path, void*) { return path; }
bool NoRead(std::vector<unsigned char>*, std::string* err, const std::string& path, void*) {
    if (err) *err += "External file '" + path + "' is not read.\n";
    return false;
}
bool NoWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "Files are not written.\n";
    return false;
}
// Images are left undecoded; the engine draws models with material colours.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True reports the image as handled; false would make tinygltf reject the whole model for an
    // image that is not needed.
    return true;
}

// Carries a refusal from any depth of the conversion up to Read, so the helpers can return plain
// values instead of error codes.
struct Failure {
    std::string reason;
};

// ---- accessors ----

float ComponentValue(const unsigned char* p, int componentType, bool normalized) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // The bytes are copied because an element may start at any offset in the buffer;
            // reading through a cast pointer would need proper alignment. The other multi-byte
            // types do the same.
            std::memcpy(&f, p, sizeof f);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto v = static_cast<float>(*reinterpret_cast<const std::int8_t*>(p));
            // Signed bytes reach one step further down than up: -128 / 127 is about -1.008, so it
            // is clamped to -1, and -127 gives exactly -1. Shorts are treated the same way.
            return normalized ? std::max(v / 127.0f, -1.0f) : v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: {
            const auto v = static_cast<float>(*p);
            return normalized ? v / 255.0f : v;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t s;
            std::memcpy(&s, p, sizeof s);
            return normalized ? std::max(static_cast<float>(s) / 32767.0f, -1.0f) : static_cast<float>(s);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t s;
            std::memcpy(&s, p, sizeof s);
            return normalized ? static_cast<float>(s) / 65535.0f : static_cast<float>(s);
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t u;
            std::memcpy(&u, p, sizeof u);
            // The division is done in double because a float cannot hold 4294967295 exactly, while
            // a double holds every 32-bit integer.
            return normalized ? static_cast<float>(static_cast<double>(u) / 4294967295.0) : static_cast<float>(u);
        }
        default: throw Failure{"unsupported component type " + std::to_string(componentType)};
    }
}

// The accessor's elements as `components` floats each, bounds checked.
std::vector<float> ReadFloats(const tinygltf::Model& m, int accessorIndex, int components) {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(m.accessors.size()))
        throw Failure{"accessor " + std::to_string(accessorIndex) + " does not exist"};
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(accessorIndex)];
    if (a.sparse.isSparse) throw Failure{"sparse accessors are not supported"};
    // The caller names the element width it will index by, so a two-float accessor used for
    // positions stops here instead of being read as triples.
    if (tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)) != components)
        throw Failure{"accessor " + std::to_string(accessorIndex) + " has the wrong element type"};
    const std::size_t count = a.count;
    std::vector<float> out(count * static_cast<std::size_t>(components), 0.0f);
    if (a.bufferView < 0) return out;  // all zeros
    if (a.bufferView >= static_cast<int>(m.bufferViews.size())) throw Failure{"buffer view does not exist"};
    const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(m.buffers.size())) throw Failure{"buffer does not exist"};
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(view.buffer)].data;
    const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    if (componentSize <= 0) throw Failure{"unsupported component type"};
    // For a view without a stride of its own this is the packed element size; for interleaved data
    // it is the distance from one element to the next.
    const int strideValue = a.ByteStride(view);
    if (strideValue <= 0) throw Failure{"invalid byte stride"};
    const std::size_t stride = static_cast<std::size_t>(strideValue);
    const std::size_t elementSize = static_cast<std::size_t>(componentSize) * static_cast<std::size_t>(components);
    const std::size_t base = view.byteOffset + a.byteOffset;
    // An empty accessor must leave before the next line, where count - 1 would wrap round to a
    // huge unsigned number.
    if (count == 0) return out;
    // The last element needs only its own bytes, not a full stride. Three 12-byte positions at
    // stride 32 from base 0 end at 32 * 2 + 12 = 76, not 96, so interleaved data that stops right
    // after its last element is accepted. The end must lie within both the view and the buffer.
    const std::size_t end = base + stride * (count - 1) + elementSize;
    if (end > view.byteOffset + view.byteLength || end > data.size() || end < base)
        throw Failure{"accessor " + std::to_string(accessorIndex) + " reaches past its buffer"};
    for (std::size_t i = 0; i < count; ++i)
        for (int c = 0; c < components; ++c)
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] =
                ComponentValue(&data[base + i * stride + static_cast<std::size_t>(c * componentSize)],
                               a.componentType, a.normalized);
    return out;
}

std::vector<int> ReadIndices(const tinygltf::Model& m, int accessorIndex) {
    const tinygltf::Accessor& a = m.accessors.at(static_cast<std::size_t>(accessorIndex));
    // ReadFloats also takes signed and float components and returns only floats, so the stored
    // type has to be checked here, before it is lost.
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        a.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
        throw Failure{"indices must be unsigned integers"};
    const std::vector<float> raw = ReadFloats(m, accessorIndex, 1);
    std::vector<int> out;
    out.reserve(raw.size());
    for (float f : raw) {
        // Written as a negated comparison so that NaN fails as well as negative numbers.
        if (!(f >= 0) || f > static_cast<float>(std::numeric_limits<int>::max())) throw Failure{"index out of range"};
        out.push_back(static_cast<int>(f));
    }
    return out;
}

// ---- frame conversion: mirror x ----

Vector3 Mirror(const Vector3& v) { return Vector3(-v.x, v.y, v.z); }
// Under a mirror in x the turn about x stays and the turns about y and z reverse. A quarter turn
// about y, (0, 0.707, 0, 0.707), takes +z to +x; the result (0, -0.707, 0, 0.707) takes +z to -x,
// which is the mirror image.
Vector4 MirrorRotation(const Vector4& q) { return Vector4(q.x, -q.y, -q.z, q.w); }  // (x, y, z, w)

// ---- the parts of a model ----

std::shared_ptr<const Render::Shader> ModelShader() {
    // The pipeline's lit shader is preferred; "Standard" serves when the pipeline names none or
    // the named one is not found.
    if (auto lit = Render::RenderPipeline::LitShaderName())
        if (auto shader = Render::Shader::Find(*lit)) return shader;
    return Render::Shader::Find("Standard");
}

std::vector<std::shared_ptr<Render::Material>> ReadMaterials(const tinygltf::Model& m) {
    std::vector<std::shared_ptr<Render::Material>> materials;
    const auto shader = ModelShader();
    for (const tinygltf::Material& source : m.materials) {
        if (!shader) {
            // A null still takes a slot, so the list keeps one entry per source material and a
            // primitive's material index stays right.
            materials.push_back(nullptr);
            continue;
        }
        auto material = std::make_shared<Render::Material>(shader);
        material->name = source.name;
        const auto& f = source.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4)
            material->SetColor(UI::Color(static_cast<float>(f[0]), static_cast<float>(f[1]),
                                         static_cast<float>(f[2]), static_cast<float>(f[3])));
        materials.push_back(std::move(material));
    }
    return materials;
}

// Joins the triangle primitives of one glTF mesh into a single engine mesh, one sub-mesh and one
// material entry for each, in the same order. A skipped primitive adds to neither list, so the two
// stay in step.
void ReadMesh(const tinygltf::Model& m, const tinygltf::Mesh& source,
              const std::vector<std::shared_ptr<Render::Material>>& materials, ModelAsset& asset) {
    auto mesh = std::make_shared<Render::Mesh>();
    mesh->name = source.name;
    std::vector<std::shared_ptr<Render::Material>> meshMaterials;
    bool allNormals = true;
    for (const tinygltf::Primitive& p : source.primitives) {
        if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;  // points and lines are not drawn
        auto position = p.attributes.find("POSITION");
        if (position == p.attributes.end()) throw Failure{"a primitive of mesh '" + source.name + "' has no positions"};
        const std::vector<float> positions = ReadFloats(m, position->second, 3);
        const std::size_t count = positions.size() / 3;
        // Primitives count their vertices from 0, but here they share one array, so this offset is
        // added to each index: after a primitive of 24 vertices, index 5 of the next becomes 29.
        const int first = mesh->vertexCount();
        for (std::size_t i = 0; i < count; ++i)
            mesh->vertices.push_back(Mirror(Vector3(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2])));

        auto normal = p.attributes.find("NORMAL");
        if (normal != p.attributes.end()) {
            const std::vector<float> normals = ReadFloats(m, normal->second, 3);
            if (normals.size() != positions.size()) throw Failure{"normal count differs from vertex count"};
            for (std::size_t i = 0; i < count; ++i)
                mesh->normals.push_back(Mirror(Vector3(normals[3 * i], normals[3 * i + 1], normals[3 * i + 2])));
        } else {
            allNormals = false;
        }
        auto uv = p.attributes.find("TEXCOORD_0");
        if (uv != p.attributes.end()) {
            const std::vector<float> uvs = ReadFloats(m, uv->second, 2);
            if (uvs.size() / 2 != count) throw Failure{"texture coordinate count differs from vertex count"};
            // glTF measures v downward from the top of the image, so it is flipped: 0.25 becomes
            // 0.75.
            for (std::size_t i = 0; i < count; ++i) mesh->uv.emplace_back(uvs[2 * i], 1.0f - uvs[2 * i + 1]);
        }

        std::vector<int> indices;
        if (p.indices >= 0) {
            indices = ReadIndices(m, p.indices);
        } else {
            // Without indices the vertices are used in order, three to a triangle; writing that
            // out as 0, 1, 2 and so on lets both cases share the checks below.
            for (std::size_t i = 0; i < count; ++i) indices.push_back(static_cast<int>(i));
        }
        if (indices.size() % 3 != 0) throw Failure{"a triangle list of mesh '" + source.name + "' is incomplete"};
        // The start is taken before this primitive's indices are appended. With 36 indices already
        // stored and 12 to come, the sub-mesh is {36, 12}.
        Render::Mesh::SubMesh sub{static_cast<int>(mesh->triangles.size()), static_cast<int>(indices.size())};
        for (int index : indices) {
            // The limit is this primitive's own vertex count; a larger index could otherwise land
            // on vertices of another primitive in the joined array.
            if (index >= static_cast<int>(count)) throw Failure{"an index of mesh '" + source.name + "' is out of range"};
            mesh->triangles.push_back(first + index);
        }
        mesh->subMeshes.push_back(sub);
        // A negative index means the primitive names no material and gets the default one; an
        // index past the list leaves this null.
        std::shared_ptr<Render::Material> material;
        if (p.material >= 0 && p.material < static_cast<int>(materials.size()))
            material = materials[static_cast<std::size_t>(p.material)];
        else if (p.material < 0)
            material = Render::Primitives::DefaultMaterial();
        meshMaterials.push_back(std::move(material));
    }
    // Texture coordinates only when every primitive had them.
    if (mesh->uv.size() != mesh->vertices.size()) mesh->uv.clear();
    // One primitive without normals leaves the array short and out of line with the vertices, so
    // the normals of the whole mesh are then worked out anew, including those that were read.
    if (!allNormals || mesh->normals.size() != mesh->vertices.size()) mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    // Added even when no triangles were found, because nodes refer to meshes by their position in
    // the source list. The material list goes in at the same position.
    asset.meshes.push_back(std::move(mesh));
    asset.meshMaterials.push_back(std::move(meshMaterials));
}

// Takes the pose from the node's matrix if it has one, otherwise from its separate parts, where an
// absent part keeps its default: no offset, no turn, scale 1. The mirroring comes last, so both
// forms share it.
void ReadNodePose(const tinygltf::Node& source, ModelAsset::Node& node) {
    Vector3 t(0), s(1);
    Quaternion r = QuaternionIdentity;
    if (source.matrix.size() == 16) {
        Matrix4 mat;
        // Both glTF and glm store matrices by column, so element c * 4 + row goes to mat[c][row],
        // and the translation, elements 12 to 14, ends up in column 3.
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row)
                mat[c][row] = static_cast<float>(source.matrix[static_cast<std::size_t>(c * 4 + row)]);
        t = Vector3(mat[3]);
        // The length of each column is the scale along that axis; dividing it out leaves the
        // rotation. If one is zero, the division would give no usable axis, so the rotation stays
        // the identity.
        s = Vector3(glm::length(Vector3(mat[0])), glm::length(Vector3(mat[1])), glm::length(Vector3(mat[2])));
        if (s.x > 0 && s.y > 0 && s.z > 0)
            r = glm::quat_cast(glm::mat3(Vector3(mat[0]) / s.x, Vector3(mat[1]) / s.y, Vector3(mat[2]) / s.z));
    } else {
        if (source.translation.size() == 3)
            t = Vector3(static_cast<float>(source.translation[0]), static_cast<float>(source.translation[1]),
                        static_cast<float>(source.translation[2]));
        // glTF stores x, y, z, w, while this constructor takes w first, hence element 3 in front.
        if (source.rotation.size() == 4)
            r = Quaternion(static_cast<float>(source.rotation[3]), static_cast<float>(source.rotation[0]),
                           static_cast<float>(source.rotation[1]), static_cast<float>(source.rotation[2]));
        if (source.scale.size() == 3)
            s = Vector3(static_cast<float>(source.scale[0]), static_cast<float>(source.scale[1]),
                        static_cast<float>(source.scale[2]));
    }
    node.localPosition = Mirror(t);
    const Vector4 q = MirrorRotation(Vector4(r.x, r.y, r.z, r.w));
    node.localRotation = glm::normalize(Quaternion(q.w, q.x, q.y, q.z));
    // Scale is not mirrored: it stretches along the axes, and flipping the direction of x does not
    // change by how much.
    node.localScale = s;
}

// Paths from the model's top, by node.
std::vector<std::string> NodePaths(const ModelAsset& asset, const std::vector<int>& parents) {
    std::vector<std::string> paths(asset.nodes.size());
    for (std::size_t i = 0; i < asset.nodes.size(); ++i) {
        std::string path = asset.nodes[i].name;
        // Each step puts a parent's name in front, so Hand under Arm under Body gives
        // "Body/Arm/Hand". The loop ends only at a node without a parent, so the tree must already
        // be known to have no cycle.
        for (int p = parents[i]; p >= 0; p = parents[static_cast<std::size_t>(p)])
            path = asset.nodes[static_cast<std::size_t>(p)].name + "/" + path;
        paths[i] = std::move(path);
    }
    return paths;
}

void ReadAnimations(const tinygltf::Model& m, const std::vector<std::string>& paths, ModelAsset& asset) {
    for (std::size_t a = 0; a < m.animations.size(); ++a) {
        const tinygltf::Animation& source = m.animations[a];
        auto clip = std::make_shared<AnimationClip>();
        clip->name = source.name.empty() ? "Animation " + std::to_string(a) : source.name;
        for (const tinygltf::AnimationChannel& c : source.channels) {
            if (c.target_path == "weights") continue;
            if (c.target_node < 0 || c.target_node >= static_cast<int>(paths.size()))
                throw Failure{"a channel of clip '" + clip->name + "' targets no node"};
            if (c.sampler < 0 || c.sampler >= static_cast<int>(source.samplers.size()))
                throw Failure{"a channel of clip '" + clip->name + "' has no sampler"};
            const tinygltf::AnimationSampler& sampler = source.samplers[static_cast<std::size_t>(c.sampler)];
            AnimationChannel channel;
            channel.path = paths[static_cast<std::size_t>(c.target_node)];
            int components = 3;
            if (c.target_path == "translation") {
                channel.property = AnimationChannel::Property::Position;
            } else if (c.target_path == "rotation") {
                channel.property = AnimationChannel::Property::Rotation;
                components = 4;
            } else if (c.target_path == "scale") {
                channel.property = AnimationChannel::Property::Scale;
            } else {
                throw Failure{"unknown channel target '" + c.target_path + "'"};
            }
            // Anything other than the two names tested here is taken as linear.
            if (sampler.interpolation == "STEP")
                channel.interpolation = AnimationChannel::Interpolation::Step;
            else if (sampler.interpolation == "CUBICSPLINE")
                channel.interpolation = AnimationChannel::Interpolation::CubicSpline;
            else
                channel.interpolation = AnimationChannel::Interpolation::Linear;
            channel.times = ReadFloats(m, sampler.input, 1);
            const std::vector<float> values = ReadFloats(m, sampler.output, components);
            // For cubic splines glTF stores an in-tangent, a value and an out-tangent per key, so
            // two keys give six entries. Mirroring only flips signs, so tangents take the same
            // conversion as values.
            for (std::size_t i = 0; i + static_cast<std::size_t>(components) <= values.size();
                 i += static_cast<std::size_t>(components)) {
                if (components == 4) {
                    channel.values.push_back(MirrorRotation(Vector4(values[i], values[i + 1], values[i + 2], values[i + 3])));
                } else {
                    const Vector3 v(values[i], values[i + 1], values[i + 2]);
                    // Only positions are mirrored; scale keys stay as they are, to agree with
                    // ReadNodePose. The fourth component is padding, since all properties share
                    // one vector type.
                    const Vector3 converted =
                        channel.property == AnimationChannel::Property::Position ? Mirror(v) : v;
                    channel.values.emplace_back(converted, 0.0f);
                }
            }
            // Checked only once times, values and interpolation are all filled in.
            if (!channel.IsWellFormed()) throw Failure{"a channel of clip '" + clip->name + "' is malformed"};
            clip->channels.push_back(std::move(channel));
        }
        asset.clips.push_back(std::move(clip));
    }
}

std::shared_ptr<ModelAsset> Convert(const tinygltf::Model& m, const std::string& name) {
    auto asset = std::make_shared<ModelAsset>();
    asset->name = name;
    const auto materials = ReadMaterials(m);
    for (const tinygltf::Mesh& mesh : m.meshes) ReadMesh(m, mesh, materials, *asset);

    const std::size_t n = m.nodes.size();
    // Filled from the child lists as the nodes are read; -1 marks a node without a parent, which
    // is what the root and path steps below look for.
    std::vector<int> parents(n, -1);
    for (std::size_t i = 0; i < n; ++i) {
        const tinygltf::Node& source = m.nodes[i];
        ModelAsset::Node node;
        node.name = source.name.empty() ? "Node " + std::to_string(i) : source.name;
        ReadNodePose(source, node);
        // Only the upper end is tested, since a negative index is how a node says it has no mesh.
        if (source.mesh >= static_cast<int>(m.meshes.size())) throw Failure{"node '" + node.name + "' names no mesh"};
        node.mesh = source.mesh;
        node.skinned = source.skin >= 0 && source.mesh >= 0;
        for (int child : source.children) {
            // A child must exist, must not be the node itself and must not have a parent yet, so
            // each node ends up with at most one.
            if (child < 0 || static_cast<std::size_t>(child) >= n || parents[static_cast<std::size_t>(child)] >= 0 ||
                static_cast<std::size_t>(child) == i)
                throw Failure{"the node tree is malformed"};
            parents[static_cast<std::size_t>(child)] = static_cast<int>(i);
            node.children.push_back(child);
        }
        asset->nodes.push_back(std::move(node));
    }
    // A parent chain that never ends is a cycle.
    for (std::size_t i = 0; i < n; ++i) {
        // With n nodes a proper chain has at most n - 1 parents, so more than n steps means a node
        // was met again. Two nodes that are each other's parent fail at step 3. This must pass
        // before NodePaths walks the same chains.
        std::size_t steps = 0;
        for (int p = parents[i]; p >= 0; p = parents[static_cast<std::size_t>(p)])
            if (++steps > n) throw Failure{"the node tree has a cycle"};
    }

    // Without a default scene the first one is used. If the chosen index has no scene, all nodes
    // without a parent become roots.
    const int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    if (sceneIndex < static_cast<int>(m.scenes.size())) {
        for (int root : m.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
            if (root < 0 || static_cast<std::size_t>(root) >= n || parents[static_cast<std::size_t>(root)] >= 0)
                throw Failure{"a scene names a node that is not at the top"};
            asset->roots.push_back(root);
        }
    } else {
        for (std::size_t i = 0; i < n; ++i)
            if (parents[i] < 0) asset->roots.push_back(static_cast<int>(i));
    }
    ReadAnimations(m, NodePaths(*asset, parents), *asset);
    return asset;
}

}  // namespace

std::shared_ptr<ModelAsset> GltfReader::Read(std::span<const std::uint8_t> bytes, const std::string& name,
                                             std::string* error) {
    // Writes the reason only on failure; after a success the caller's string still holds what it
    // held before.
    auto fail = [&](const std::string& reason) -> std::shared_ptr<ModelAsset> {
        if (error) *error = reason;
        return nullptr;
    };
    if (bytes.empty()) return fail("the file is empty");
    // tinygltf takes the length as an unsigned int, so a larger size would be cut short by the
    // casts below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) return fail("the file is too large");

    tinygltf::TinyGLTF loader;
    // The callbacks must be in place before loading, because tinygltf looks up external files
    // while it parses.
    loader.SetFsCallbacks(tinygltf::FsCallbacks{&NoFileExists, &NoExpand, &NoRead, &NoWrite, nullptr});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // A binary glTF starts with these four bytes; anything else is tried as JSON text. The size is
    // tested first so that a shorter input is not read past its end.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    const bool ok =
        binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(), static_cast<unsigned int>(bytes.size()))
               : loader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<unsigned int>(bytes.size()), "");
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == '\r')) err.pop_back();
        // The parser's own message, trimmed of line ends, is the reason; the fixed text stands in
        // when it left none.
        return fail(err.empty() ? "not a glTF model" : err);
    }
    try {
        return Convert(model, name);
    } catch (const Failure& failure) {
        return fail(failure.reason);
    }
}

}  // namespace Engine::Anim
