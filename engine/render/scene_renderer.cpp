/*
 * Draws the scene's meshes, lines and texts into a pixel buffer through a triangle rasteriser.
 * Render first checks the camera and derives the view matrix and projection factors, which Collect
 * and the Draw methods read, so they must be set before either runs. Collect turns live components
 * into a flat list of items; Render sorts it, begins the raster frame and passes each item to the
 * Draw method for its kind. Positions go from object or world space to view space, where the
 * camera sits at the origin looking along +z, and then through Project. Vertex and line buffers
 * are members that are refilled for each item, and the text image cache is told of the end of
 * every frame, drawn or not.
 */
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/xr/camera.h"

namespace Engine::Render {
namespace {

// Queues above this one draw as translucent surfaces, after the opaque ones.
constexpr int kLastOpaqueQueue = 2500;
// The two add up to 1: a surface facing the light has its full colour, and one turned away keeps
// 0.4 of it.
constexpr float kAmbient = 0.4f;
constexpr float kDiffuse = 0.6f;
// Texts smaller than this on screen (em size in pixels) are not drawn.
constexpr float kSmallestText = 0.5f;

const UI::Color kMissingMaterial(1, 0, 1, 1);

// The search is case-sensitive, and rfind from position 0 matches only at the start. "Scene
// Pipeline/Unlit" and "Unlit/Color" count as unlit, "Scene Pipeline/Lit" and "Standard" do not.
bool IsUnlit(const std::string& shaderName) {
    return shaderName.find("Unlit") != std::string::npos || shaderName.rfind("Sprites/", 0) == 0;
}

// A vector too short to have a direction, or not finite, becomes zero. As a normal it then gets
// ambient light only, instead of spreading NaN into the colours.
Vector3 SafeNormalize(const Vector3& v) {
    const float length = glm::length(v);
    return length > 1e-12f && std::isfinite(length) ? v / length : Vector3(0, 0, 0);
}

UI::Color Shaded(const UI::Color& c, float k) { return UI::Color(c.r * k, c.g * k, c.b * k, c.a); }

}  // namespace

// One entry of the draw list. Its pointers are borrowed from components and meshes, so those must
// stay alive until Render has drawn the list. Only the pointer that belongs to `kind` is set.
struct SceneRenderer::Item {
    enum class Kind { Mesh, Line, Text };
    Kind kind = Kind::Mesh;
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    Matrix4 localToWorld{1.0f};
    Look look;
    const LineRenderer* line = nullptr;
    const TextMesh* text = nullptr;
    bool blended = false;
    int queue = Shader::GeometryQueue;
    float distance = 0;  // squared, from the camera
    int order = 0;       // scene order
};

Vector3 SceneRenderer::LightDirection() { return glm::normalize(Vector3(0.25f, 0.6f, -0.75f)); }

SceneRenderer::Look SceneRenderer::LookOf(const std::shared_ptr<Material>& material) {
    Look look;
    if (Material::IsMissing(material)) {
        look.visible = true;
        look.color = kMissingMaterial;
        return look;
    }
    const auto& shader = material->shader();
    // Without a shader the Look goes back before `visible` is set, and Collect drops the item. A
    // missing material, by contrast, is drawn in the marker colour.
    if (!shader) return look;
    look.visible = true;
    look.color = material->color();
    look.lit = !IsUnlit(shader->name());
    // Either sign is enough: a queue of 2501 or more, or a `_Surface` value above 0.5 with any
    // queue. The property is looked up first because not every shader has it.
    look.translucent = material->renderQueue() > kLastOpaqueQueue ||
                       (material->HasProperty("_Surface") && material->GetFloat("_Surface") > 0.5f);
    return look;
}

TriangleRasterizer::Vertex SceneRenderer::Project(const Vector3& view) const {
    TriangleRasterizer::Vertex v;
    // The view depth travels in w and z stays 0. With a 90 degree field of view _fy is 1, so the
    // view point (0, 2, 4) has y / w = 0.5, halfway from the centre to the top edge.
    v.clip = Vector4(view.x * _fx, view.y * _fy, 0.0f, view.z);
    return v;
}

// Ends a frame that draws nothing, so the statistics of the previous frame do not linger and the
// text cache still sees the frame end.
void SceneRenderer::Skip() {
    _stats = {};
    _texts.EndFrame();
}

void SceneRenderer::Render(const Camera& camera, std::uint32_t* pixels, int width, int height,
                           int strideBytes) {
    _stats = {};
    const Transform* eye = camera.transform();
    if (!pixels || width <= 0 || height <= 0 || !eye) {
        Skip();
        return;
    }
    // Kept above 0 because DrawText divides by a depth that may be as small as this.
    const float nearClip = std::max(camera.nearClipPlane, 1e-5f);
    const float farClip = camera.farClipPlane;
    const float fov = camera.fieldOfView;
    // The comparisons are written so that NaN fails them as well and the frame is skipped.
    if (!(farClip > nearClip) || !std::isfinite(farClip) || !(fov > 0 && fov < 180)) {
        Skip();
        return;
    }
    // The view matrix undoes the camera's position and then its rotation; the camera's scale plays
    // no part. The conjugate is the inverse only of a unit quaternion, hence the normalising.
    _cameraPosition = eye->position();
    _worldToView = glm::mat4_cast(glm::conjugate(glm::normalize(eye->rotation()))) *
                   glm::translate(Matrix4(1.0f), -_cameraPosition);
    // The field of view is vertical and in degrees. At 90 degrees in a 200 x 100 image, _fy is 1
    // and _fx is 0.5, so a square stays square on screen.
    _fy = 1.0f / std::tan(glm::radians(fov) * 0.5f);
    _fx = _fy * static_cast<float>(height) / static_cast<float>(width);
    _near = nearClip;

    std::vector<Item> items;
    Collect(items);
    // With no items the raster frame is not begun and the pixels stay as they were.
    if (!items.empty()) {
        // Opaque items come first, then lower queues. Within a queue, opaque items go near to far,
        // so surfaces behind can be rejected by depth, and blended ones far to near, so each is
        // laid over what lies behind it: squared distance 9 before 4. Scene order settles ties.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            if (a.blended != b.blended) return !a.blended;
            if (a.queue != b.queue) return a.queue < b.queue;
            if (a.distance != b.distance)
                return a.blended ? a.distance > b.distance : a.distance < b.distance;
            return a.order < b.order;
        });
        _raster.Begin(pixels, width, height, strideBytes, nearClip, farClip);
        for (const Item& item : items) {
            switch (item.kind) {
                case Item::Kind::Mesh:
                    DrawMesh(*item.mesh, item.subMesh, item.localToWorld, item.look);
                    break;
                case Item::Kind::Line:
                    DrawLine(*item.line, item.look);
                    break;
                case Item::Kind::Text:
                    DrawText(*item.text);
                    break;
            }
        }
        _stats.triangles = _raster.filledTriangles();
    }
    _texts.EndFrame();
}

void SceneRenderer::Collect(std::vector<Item>& items) const {
    int order = 0;
    auto distanceTo = [&](const Vector3& world) {
        const Vector3 view(_worldToView * Vector4(world, 1.0f));
        const float d = glm::dot(view, view);
        // A NaN distance would make the sort's comparison inconsistent, so anything not finite
        // counts as farthest.
        return std::isfinite(d) ? d : std::numeric_limits<float>::max();
    };
    for (Renderer* renderer : Runtime::FindObjectsByType<Renderer>()) {
        if (!renderer->isActiveAndEnabled() || renderer->IsDestroying() ||
            renderer->gameObject()->IsDestroying())
            continue;
        if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
            // One point makes no stroke, and the average below divides by the count.
            if (line->positionCount() < 2) continue;
            Item item;
            item.kind = Item::Kind::Line;
            item.line = line;
            item.look = LookOf(line->sharedMaterial());
            if (!item.look.visible) continue;
            // Lines count as blended even when their material is opaque, since DrawLine blends and
            // writes no depth.
            item.blended = true;
            item.queue = Material::IsMissing(line->sharedMaterial()) ? Shader::TransparentQueue
                                                                     : line->sharedMaterial()->renderQueue();
            Vector3 centre(0, 0, 0);
            for (const Vector3& p : line->positions()) centre += p;
            centre /= static_cast<float>(line->positionCount());
            // Points not in world space are averaged in the object's space and the result is
            // transformed once.
            if (!line->useWorldSpace) centre = line->transform()->TransformPoint(centre);
            item.distance = distanceTo(centre);
            item.order = order++;
            items.push_back(item);
            continue;
        }
        // Renderers of other kinds leave this null and are passed over, as are those without a
        // mesh.
        const Mesh* mesh = nullptr;
        if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) {
            mesh = skinned->sharedMesh.get();
        } else if (dynamic_cast<MeshRenderer*>(renderer)) {
            if (auto* filter = renderer->GetComponent<MeshFilter>()) mesh = filter->sharedMesh.get();
        }
        if (!mesh || mesh->triangles.empty()) continue;
        const Matrix4 localToWorld = renderer->transform()->localToWorldMatrix();
        // All sub-meshes share the distance of the mesh's centre, so within one queue and kind
        // they keep their sub-mesh order.
        const float distance = distanceTo(Vector3(localToWorld * Vector4(mesh->bounds().center, 1.0f)));
        const auto& materials = renderer->sharedMaterials;
        for (int s = 0; s < mesh->subMeshCount(); ++s) {
            // Sub-meshes beyond the materials are not drawn; without any material all draw as missing.
            if (!materials.empty() && s >= static_cast<int>(materials.size())) break;
            const std::shared_ptr<Material> material =
                materials.empty() ? nullptr : materials[static_cast<std::size_t>(s)];
            Item item;
            item.kind = Item::Kind::Mesh;
            item.mesh = mesh;
            item.subMesh = s;
            item.localToWorld = localToWorld;
            item.look = LookOf(material);
            if (!item.look.visible) continue;
            item.blended = item.look.translucent;
            item.queue = Material::IsMissing(material) ? Shader::GeometryQueue : material->renderQueue();
            item.distance = distance;
            item.order = order++;
            items.push_back(item);
        }
    }
    // Texts are numbered after all renderers, so at equal queue and distance a text is drawn over
    // a line or translucent mesh.
    for (TextMesh* text : Runtime::FindObjectsByType<TextMesh>()) {
        if (!text->isActiveAndEnabled() || text->IsDestroying() || text->gameObject()->IsDestroying() ||
            text->text.empty())
            continue;
        // A mesh renderer on the same object acts as a switch for the text; without one the text
        // is drawn.
        if (auto* renderer = text->GetComponent<MeshRenderer>(); renderer && !renderer->enabled()) continue;
        Item item;
        item.kind = Item::Kind::Text;
        item.text = text;
        item.blended = true;
        item.queue = Shader::TransparentQueue;
        item.distance = distanceTo(text->transform()->position());
        item.order = order++;
        items.push_back(item);
    }
}

void SceneRenderer::DrawMesh(const Mesh& mesh, int subMesh, const Matrix4& localToWorld, const Look& look) {
    const Matrix4 toView = _worldToView * localToWorld;
    const int n = mesh.vertexCount();
    _viewPositions.resize(static_cast<std::size_t>(n));
    // Left out whole when every vertex is beyond one side of the view.
    bool allNear = true, allLeft = true, allRight = true, allBelow = true, allAbove = true;
    // Transforms each vertex once for all triangles that share it. A mesh without vertices leaves
    // every flag true and returns below. A mesh that spans a corner of the view can pass the test
    // though nothing of it shows, which costs time but not correctness.
    for (int i = 0; i < n; ++i) {
        const Vector3 p(toView * Vector4(mesh.vertices[static_cast<std::size_t>(i)], 1.0f));
        _viewPositions[static_cast<std::size_t>(i)] = p;
        allNear = allNear && p.z < _near;
        allLeft = allLeft && p.x * _fx < -p.z;
        allRight = allRight && p.x * _fx > p.z;
        allBelow = allBelow && p.y * _fy < -p.z;
        allAbove = allAbove && p.y * _fy > p.z;
    }
    if (allNear || allLeft || allRight || allBelow || allAbove) return;

    const bool smooth = look.lit && mesh.normals.size() == mesh.vertices.size();
    if (smooth) {
        // The inverse transpose keeps normals perpendicular under uneven scale. Stretched by 2 in
        // x, the slope (1, -1, 0) becomes (2, -1, 0) and its normal (1, 1, 0) becomes (0.5, 1, 0),
        // whose dot product is still 0.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toView)));
        _viewNormals.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            _viewNormals[static_cast<std::size_t>(i)] =
                SafeNormalize(normalMatrix * mesh.normals[static_cast<std::size_t>(i)]);
    }

    const int size = static_cast<int>(mesh.triangles.size());
    int start = 0, end = size;
    if (!mesh.subMeshes.empty()) {
        const Mesh::SubMesh& s = mesh.subMeshes[static_cast<std::size_t>(subMesh)];
        // The range is cut to the index list: with 12 indices, start 6 and count 12 give 6 to 12.
        // Start is clamped first because it is the lower limit for end.
        start = std::clamp(s.indexStart, 0, size);
        end = std::clamp(s.indexStart + s.indexCount, start, size);
    }
    const Vector3 light = LightDirection();
    auto intensity = [&](const Vector3& normal) {
        return kAmbient + kDiffuse * std::max(0.0f, glm::dot(normal, light));
    };

    TriangleRasterizer::Shading shading;
    shading.fill = TriangleRasterizer::Fill::Flat;
    shading.color = look.color;
    shading.blend = look.translucent;
    // Translucent surfaces leave depth alone, so they do not hide blended items drawn after them.
    shading.depthWrite = !look.translucent;
    ++_stats.meshes;
    // A mirroring transform turns the corners' sense round.
    const bool mirrored = glm::determinant(glm::mat3(toView)) < 0;
    // One or two indices left over at the end are ignored, and a triangle with an index outside
    // the vertices is skipped.
    for (int t = start; t + 2 < end; t += 3) {
        const int ia = mesh.triangles[static_cast<std::size_t>(t)];
        const int ib = mesh.triangles[static_cast<std::size_t>(t) + 1];
        const int ic = mesh.triangles[static_cast<std::size_t>(t) + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
        const Vector3& pa = _viewPositions[static_cast<std::size_t>(ia)];
        const Vector3& pb = _viewPositions[static_cast<std::size_t>(ib)];
        const Vector3& pc = _viewPositions[static_cast<std::size_t>(ic)];
        // Only the side a triangle faces is drawn (the camera is at the origin).
        const Vector3 face = mirrored ? glm::cross(pb - pa, pc - pa) : glm::cross(pc - pa, pb - pa);
        // Triangles seen edge-on, without area or with NaN corners fail this test too.
        if (!(glm::dot(face, -pa) > 0)) continue;
        TriangleRasterizer::Vertex va = Project(pa), vb = Project(pb), vc = Project(pc);
        if (!look.lit) {
            _raster.DrawTriangle(va, vb, vc, shading);
            continue;
        }
        TriangleRasterizer::Shading lit = shading;
        if (smooth) {
            Vector3 na = _viewNormals[static_cast<std::size_t>(ia)];
            Vector3 nb = _viewNormals[static_cast<std::size_t>(ib)];
            Vector3 nc = _viewNormals[static_cast<std::size_t>(ic)];
            // Normals that point into the surface (a mesh built inside out)
            // are turned round, so the side seen is lit as a front.
            if (glm::dot(na + nb + nc, face) < 0) {
                na = -na;
                nb = -nb;
                nc = -nc;
            }
            const float ka = intensity(na), kb = intensity(nb), kc = intensity(nc);
            // Equal light at all corners, as on a flat cube face, needs no interpolation and takes
            // the flat fill.
            if (ka == kb && kb == kc) {
                lit.color = Shaded(look.color, ka);
            } else {
                lit.fill = TriangleRasterizer::Fill::Smooth;
                auto set = [&](TriangleRasterizer::Vertex& v, float k) {
                    // The colour is multiplied by the light here, at the corners, and the
                    // rasteriser blends the results across the triangle. Alpha is not lit.
                    v.varyings = {look.color.r * k, look.color.g * k, look.color.b * k, look.color.a};
                };
                set(va, ka);
                set(vb, kb);
                set(vc, kc);
            }
        } else {
            // Without one normal per vertex, the triangle's own face normal lights it evenly,
            // which gives a faceted look.
            lit.color = Shaded(look.color, intensity(SafeNormalize(face)));
        }
        _raster.DrawTriangle(va, vb, vc, lit);
    }
}

void SceneRenderer::DrawLine(const LineRenderer& line, const Look& look) {
    // The builder gets the camera position along with the line and returns world-space triangles,
    // so only the view matrix is applied to them below.
    LineMeshBuilder::Build(line, _cameraPosition, look.color, _lineMesh);
    if (_lineMesh.triangles.empty()) return;
    ++_stats.lines;
    // Must come before the line's triangles, which are filled with `oncePerShape`: a stroke that
    // overlaps itself is to blend as one shape.
    _raster.NewShape();
    TriangleRasterizer::Shading shading;
    shading.fill = TriangleRasterizer::Fill::Smooth;
    shading.blend = true;
    shading.depthWrite = false;
    shading.oncePerShape = true;
    auto vertex = [&](int index) {
        const std::size_t i = static_cast<std::size_t>(index);
        TriangleRasterizer::Vertex v = Project(Vector3(_worldToView * Vector4(_lineMesh.positions[i], 1.0f)));
        const UI::Color& c = _lineMesh.colors[i];
        v.varyings = {c.r, c.g, c.b, c.a};
        return v;
    };
    // There is no facing test here, unlike in DrawMesh.
    for (std::size_t t = 0; t + 2 < _lineMesh.triangles.size(); t += 3)
        _raster.DrawTriangle(vertex(_lineMesh.triangles[t]), vertex(_lineMesh.triangles[t + 1]),
                             vertex(_lineMesh.triangles[t + 2]), shading);
}

void SceneRenderer::DrawText(const TextMesh& text) {
    const Matrix4 toView = _worldToView * text.transform()->localToWorldMatrix();
    const Vector3 origin(toView[3]);
    // Uneven scale is averaged over the x and y axes, as the text image has a single font size.
    const float scale = (glm::length(Vector3(toView[0])) + glm::length(Vector3(toView[1]))) * 0.5f;
    const float em = text.EmSize() * scale;
    // An em of 0.1 at depth 5, with _fy = 1 and a height of 1000, gives 0.1 x 1000 x 0.5 / 5 = 10
    // pixels. Depth is held at the near distance, so a text whose origin is beside or behind the
    // camera does not divide by 0 or less.
    const float emPixels = em * _fy * static_cast<float>(_raster.height()) * 0.5f / std::max(origin.z, _near);
    if (!(emPixels >= kSmallestText) || !std::isfinite(emPixels)) return;
    // The cap keeps the value within int range, and the smallest size let through, 0.5, rounds up
    // to 1.
    const TextMeshImageCache::Entry* image =
        _texts.Get(text, static_cast<int>(std::lround(std::min(emPixels, 1e6f))));
    if (!image) return;
    ++_stats.texts;

    // Relies on the anchors being numbered row by row, three to a row: 5 gives column 1 and row
    // 0.5, the middle right.
    const int anchor = static_cast<int>(text.anchor);
    const float column = static_cast<float>(anchor % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
    const float row = static_cast<float>(anchor / 3) * 0.5f;     // 0 upper, 0.5 middle, 1 lower
    // Uses the font size the image really has, so the text keeps its size in the scene whatever
    // size was rendered.
    const float perPixel = text.EmSize() / static_cast<float>(image->fontSize);
    // An image pixel position to the object's local plane (x right, y up), the anchor at the origin.
    auto corner = [&](float px, float py, float u, float v) {
        // The text box may start inside the image, so its offset is taken off first. With boxX =
        // 2, boxWidth = 100 and a right anchor, pixel 102 lands at x = 0. The y line flips
        // direction, because image rows run downwards.
        const float x = (px - image->boxX - column * image->boxWidth) * perPixel;
        const float y = (row * image->boxHeight - (py - image->boxY)) * perPixel;
        TriangleRasterizer::Vertex vertex = Project(Vector3(toView * Vector4(x, y, 0.0f, 1.0f)));
        vertex.varyings = {u, v, 0, 0};
        return vertex;
    };
    const float w = static_cast<float>(image->width), h = static_cast<float>(image->height);
    const TriangleRasterizer::Vertex topLeft = corner(0, 0, 0, 0), topRight = corner(w, 0, 1, 0),
                                     bottomRight = corner(w, h, 1, 1), bottomLeft = corner(0, h, 0, 1);
    // Refers to the cached image's texels without copying them, and `shading` holds its address,
    // so both must last until the two triangles are drawn.
    const TriangleRasterizer::Texture texture{image->texels.data(), image->width, image->height};
    TriangleRasterizer::Shading shading;
    shading.fill = TriangleRasterizer::Fill::Textured;
    shading.texture = &texture;
    shading.color = text.color;
    shading.blend = true;
    shading.depthWrite = false;
    _raster.NewShape();
    _raster.DrawTriangle(topLeft, topRight, bottomRight, shading);
    _raster.DrawTriangle(topLeft, bottomRight, bottomLeft, shading);
}

}  // namespace Engine::Render
