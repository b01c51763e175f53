#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/render/device_mapping.h"
#include "engine/ui/color.h"
#include "engine/ui/vertex_helper.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace Engine::UI {
class Texture2D;
}

namespace Engine::Render {

// Fills the triangles of UI meshes on a cairo context whose user space is
// the screen in pixels.
//
// Each triangle takes its vertex colours times the tint; with a texture, the
// texture sampled bilinearly at its texture coordinates (edges clamped)
// times that colour. Consecutive triangles of one colour (and, textured, one
// texture mapping) are filled together as one shape, so overlapping strokes
// and fan triangles blend once and shared edges leave no seams. A triangle
// whose corners differ in colour is shaded smoothly between them.
class MeshPainter {
public:
    explicit MeshPainter(cairo_t* cr);
    ~MeshPainter();
    MeshPainter(const MeshPainter&) = delete;
    MeshPainter& operator=(const MeshPainter&) = delete;

    // With `opaque`, vertex and tint alpha count as 1 (the texture's alpha
    // still counts): the shape of the mesh, for effects drawn from it.
    void Fill(const UI::UIMesh& mesh, const DeviceMapping& map, const UI::Color& tint,
              const std::shared_ptr<const UI::Texture2D>& texture, bool opaque = false);

private:
    cairo_surface_t* TintedTexture(const std::shared_ptr<const UI::Texture2D>& texture, UI::Color32 tint);

    cairo_t* _cr;
    struct CachedTexture {
        std::shared_ptr<const UI::Texture2D> texture;  // keeps the key's address alive
        cairo_surface_t* surface = nullptr;
    };
    std::map<std::pair<const UI::Texture2D*, std::uint32_t>, CachedTexture> _textures;
    std::vector<std::pair<double, double>> _points;
};

}  // namespace Engine::Render
