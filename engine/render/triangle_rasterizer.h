#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/color.h"

namespace Engine::Render {

// Fills triangles seen by a perspective camera into a colour buffer in
// cairo's image format (32-bit native-endian ARGB, premultiplied alpha), with
// a depth buffer of its own. Everything in software, in one fixed order, so
// the same scene gives the same pixels on every run.
//
// Triangles come in clip space: x and y already multiplied by the
// projection's focal factors, w the depth along the view direction (the
// camera looks along +z, x right, y up), so a point is on screen where
// -w <= x, y <= w. Triangles are clipped against the near and far planes
// (and a wide band round the screen, so huge coordinates never reach the
// edge functions) and filled at pixel centres with the top-left rule, so
// triangles sharing an edge cover each pixel once. No side is culled. The
// depth test keeps the nearer surface (equal depths: the first drawn).
// Values carried by the corners are interpolated perspective-correctly.
class TriangleRasterizer {
public:
    static constexpr int kVaryings = 4;

    struct Vertex {
        Vector4 clip{0, 0, 0, 1};  // z is not used
        // Smooth: straight RGBA; textured: u, v (0..1 across the texture, v down).
        std::array<float, kVaryings> varyings{};
    };

    // Premultiplied ARGB32 texels, rows from the top.
    struct Texture {
        const std::uint32_t* texels = nullptr;
        int width = 0;
        int height = 0;
    };

    enum class Fill {
        Flat,      // `color` everywhere
        Smooth,    // the corners' RGBA varyings
        Textured,  // the texture sampled bilinearly (edges clamped) at the u, v varyings, times `color`
    };

    struct Shading {
        Fill fill = Fill::Flat;
        UI::Color color = UI::Color::White();  // straight alpha
        const Texture* texture = nullptr;
        bool blend = false;      // over what is there, by alpha; otherwise opaque
        bool depthWrite = true;  // the depth test applies either way
        // Each pixel at most once between NewShape() calls: the parts of one
        // translucent shape that overlap blend once.
        bool oncePerShape = false;
    };

    // Starts a frame on `pixels` (stride in bytes): the depth buffer is
    // cleared; the colour buffer keeps what is there.
    void Begin(std::uint32_t* pixels, int width, int height, int strideBytes, float nearClip, float farClip);
    void NewShape();

    void DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Shading& shading);

    int width() const { return _width; }
    int height() const { return _height; }
    // Triangles that reached the pixel stage since Begin (after clipping).
    long filledTriangles() const { return _filled; }

private:
    struct ScreenVertex {
        float x = 0, y = 0;  // pixels, y down
        float invW = 0;
        std::array<float, kVaryings> varyings{};  // divided by w
    };

    void FillScreenTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                            const Shading& shading);
    template <typename Shade>
    void Scan(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const Shading& shading,
              Shade&& shade);

    std::uint32_t* _pixels = nullptr;
    int _width = 0;
    int _height = 0;
    int _stride = 0;  // in pixels
    float _near = 0.1f;
    float _far = 1000.0f;
    std::vector<float> _depth;           // 1 / w; 0 is nothing drawn
    std::vector<std::uint32_t> _shapes;  // the shape that last drew each pixel
    std::uint32_t _shape = 0;
    long _filled = 0;
    std::vector<Vertex> _polygon;
    std::vector<Vertex> _clipped;
};

}  // namespace Engine::Render
