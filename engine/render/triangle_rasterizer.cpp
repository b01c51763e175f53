/*
 * Fills triangles given in clip space into a 32-bit image, with 1 / w as depth. Begin sets the
 * target and resets the depth, and has to come before any drawing. DrawTriangle clips, projects
 * and splits a triangle into a fan, FillScreenTriangle chooses how a pixel is coloured, and Scan
 * finds the covered pixels, tests them and calls that colouring. NewShape starts a new id, by
 * which triangles drawn once per shape avoid blending a pixel twice.
 */
#include "engine/render/triangle_rasterizer.h"

#include <algorithm>
#include <cmath>

namespace Engine::Render {
namespace {

// How far outside the screen (in screen widths and heights from the centre)
// a triangle may reach before it is clipped.
constexpr float kGuardBand = 3.0f;
// How far (in pixels) a row's span reaches past where its edges cross the row.
constexpr double kSpanSlack = 1e-4;

// Clamps, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
int ToByte(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

std::uint32_t Pack(int r, int g, int b, int a) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(r) << 16) |
           (static_cast<std::uint32_t>(g) << 8) | static_cast<std::uint32_t>(b);
}

// Premultiplied colour bytes.
struct Premultiplied {
    int r = 0, g = 0, b = 0, a = 0;
};

// Straight (1, 0.5, 0) at alpha 0.5 becomes bytes 128, 64, 0 with alpha 128.
Premultiplied FromStraight(float r, float g, float b, float a) {
    a = std::clamp(a, 0.0f, 1.0f);
    return {ToByte(r * a), ToByte(g * a), ToByte(b * a), ToByte(a)};
}

// Source plus destination times (255 - alpha) / 255, where the 127 rounds to nearest. A source of
// 128 with alpha 128 over 100 gives 128 + (100 * 127 + 127) / 255 = 178. The cap at 255 keeps a
// channel from spilling into its neighbour in the packed pixel.
void BlendOver(std::uint32_t& dst, const Premultiplied& s) {
    if (s.a <= 0 && s.r <= 0 && s.g <= 0 && s.b <= 0) return;
    const int keep = 255 - s.a;
    const std::uint32_t d = dst;
    auto channel = [&](int src, int shift) {
        const int value = src + (static_cast<int>((d >> shift) & 0xffu) * keep + 127) / 255;
        return std::min(value, 255);
    };
    dst = Pack(channel(s.r, 16), channel(s.g, 8), channel(s.b, 0), channel(s.a, 24));
}

// The signed distance of a clip-space point to the planes a triangle is clipped by.
template <typename Plane>
bool AllOutside(const TriangleRasterizer::Vertex& a, const TriangleRasterizer::Vertex& b,
                const TriangleRasterizer::Vertex& c, Plane plane) {
    // True only when all three corners are beyond the same plane. A triangle outside by different
    // planes passes and is left to the clipping.
    return plane(a.clip) < 0 && plane(b.clip) < 0 && plane(c.clip) < 0;
}

// Works before the division by w, where position and varyings are both linear along the edge, so a
// cut corner gets the right values under perspective.
TriangleRasterizer::Vertex Lerp(const TriangleRasterizer::Vertex& p, const TriangleRasterizer::Vertex& q,
                                float t) {
    TriangleRasterizer::Vertex v;
    v.clip = p.clip + (q.clip - p.clip) * t;
    for (int i = 0; i < TriangleRasterizer::kVaryings; ++i)
        v.varyings[static_cast<std::size_t>(i)] =
            p.varyings[static_cast<std::size_t>(i)] +
            (q.varyings[static_cast<std::size_t>(i)] - p.varyings[static_cast<std::size_t>(i)]) * t;
    return v;
}

// One edge p -> q as a function of the pixel centre: positive on the inner
// side of a triangle listed in the positive sense. Both triangles that share
// an edge evaluate it from the same end, so they agree exactly on which side
// of it a pixel centre lies.
struct Edge {
    double px = 0, py = 0;  // the end the edge is evaluated from
    double a = 0, b = 0;    // E(x, y) = a (x - px) + b (y - py)
    double inverseA = 0;
    bool includesZero = false;

    // Evaluates from the end with the smaller x, then the smaller y, and puts the direction back
    // through the sign. Edge (4,0) to (0,0) thus uses the same numbers as (0,0) to (4,0), with b =
    // -4 instead of 4, and the neighbour's value is the exact negative.
    Edge(float x0, float y0, float x1, float y1) {
        const bool swapped = x1 < x0 || (x1 == x0 && y1 < y0);
        const double sx = swapped ? x1 : x0, sy = swapped ? y1 : y0;
        const double ex = swapped ? x0 : x1, ey = swapped ? y0 : y1;
        const double sign = swapped ? -1.0 : 1.0;
        px = sx;
        py = sy;
        a = -(ey - sy) * sign;
        b = (ex - sx) * sign;
        inverseA = a != 0 ? 1.0 / a : 0.0;
        // The top-left rule: pixel centres exactly on a top or left edge belong to the triangle.
        const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
        // With y running down, a top edge goes right and a left edge goes up. Reversing an edge
        // flips the answer, so a centre exactly on a shared edge belongs to one of the two
        // triangles and is neither missed nor blended twice.
        includesZero = (dy == 0 && dx > 0) || dy < 0;
    }
    // The part of E that depends on y, worked out once per row; At adds the part for x.
    double Row(double y) const { return b * (y - py); }
    double At(double x, double row) const { return a * (x - px) + row; }
    bool Inside(double e) const { return e > 0 || (e == 0 && includesZero); }
};

}  // namespace

void TriangleRasterizer::Begin(std::uint32_t* pixels, int width, int height, int strideBytes, float nearClip,
                               float farClip) {
    _pixels = pixels;
    _width = std::max(0, width);
    _height = std::max(0, height);
    // The stride is kept in pixels of four bytes, so strideBytes has to be a multiple of 4.
    _stride = strideBytes / 4;
    _near = nearClip;
    _far = farClip;
    const std::size_t size = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height);
    // Depth is 1 / w, larger when nearer, so 0 stands for infinitely far. The colour pixels are
    // left as the caller filled them.
    _depth.assign(size, 0.0f);
    // Ids of earlier frames can stay in a buffer of unchanged size, because NewShape moves on to
    // an id they do not hold.
    if (_shapes.size() != size) {
        _shapes.assign(size, 0);
        _shape = 0;
    }
    NewShape();
    _filled = 0;
}

void TriangleRasterizer::NewShape() {
    // When the counter wraps to 0, old ids could match new ones, so the buffer is cleared and
    // counting restarts at 1; 0 means untouched.
    if (++_shape == 0) {
        std::fill(_shapes.begin(), _shapes.end(), 0);
        _shape = 1;
    }
}

void TriangleRasterizer::DrawTriangle(const Vertex& a, const Vertex& b, const Vertex& c,
                                      const Shading& shading) {
    if (!_pixels || _width == 0 || _height == 0) return;
    // A NaN or infinity would defeat the plane comparisons and the later conversions to int.
    for (const Vertex* v : {&a, &b, &c})
        if (!std::isfinite(v->clip.x) || !std::isfinite(v->clip.y) || !std::isfinite(v->clip.w)) return;

    // Each plane function is zero or positive on the side that is kept. Near and far compare w
    // itself, so w has to be the distance along the view direction.
    const float nearClip = _near, farClip = _far;
    const auto nearPlane = [nearClip](const Vector4& p) { return p.w - nearClip; };
    const auto farPlane = [farClip](const Vector4& p) { return farClip - p.w; };
    const auto left = [](const Vector4& p) { return p.x + kGuardBand * p.w; };
    const auto right = [](const Vector4& p) { return kGuardBand * p.w - p.x; };
    const auto bottom = [](const Vector4& p) { return p.y + kGuardBand * p.w; };
    const auto top = [](const Vector4& p) { return kGuardBand * p.w - p.y; };
    if (AllOutside(a, b, c, nearPlane) || AllOutside(a, b, c, farPlane) || AllOutside(a, b, c, left) ||
        AllOutside(a, b, c, right) || AllOutside(a, b, c, bottom) || AllOutside(a, b, c, top))
        return;

    // The two polygon members keep their storage from one triangle to the next.
    _polygon.assign({a, b, c});
    // Cuts the polygon by one plane: walks its edges, keeps inside corners and adds a point where
    // an edge crosses. A polygon wholly inside is left as it is.
    auto clipBy = [&](auto plane) {
        bool inside = true;
        for (const Vertex& v : _polygon) inside = inside && plane(v.clip) >= 0;
        if (inside) return;
        _clipped.clear();
        const std::size_t n = _polygon.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vertex& p = _polygon[i];
            const Vertex& q = _polygon[(i + 1) % n];
            const float dp = plane(p.clip), dq = plane(q.clip);
            if (dp >= 0) _clipped.push_back(p);
            // The signs differ here, so the divisor is not zero. Distances 1 and -3 put the cut at
            // t = 1 / 4.
            if ((dp >= 0) != (dq >= 0)) _clipped.push_back(Lerp(p, q, dp / (dp - dq)));
        }
        _polygon.swap(_clipped);
    };
    clipBy(nearPlane);
    clipBy(farPlane);
    // The guard band keeps x / w and y / w within 3, so screen positions stay between -1 and 2
    // times the frame's size. That bounds the conversions to int, while triangles slightly off
    // screen need no cut.
    clipBy(left);
    clipBy(right);
    clipBy(bottom);
    clipBy(top);
    if (_polygon.size() < 3) return;

    // Each of the six planes adds at most one corner to a convex polygon, so 3 + 6 = 9 fit.
    std::array<ScreenVertex, 12> screen;
    const std::size_t count = std::min(_polygon.size(), screen.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex& v = _polygon[i];
        // Rounding in Lerp can leave w a hair below the near distance.
        const float w = std::max(v.clip.w, nearClip);
        ScreenVertex& s = screen[i];
        s.invW = 1.0f / w;
        // Maps -1..1 to 0..width: x / w = 0.5 on 800 pixels gives 0.75 * 800 = 600. The y formula
        // is reversed because rows run down.
        s.x = (v.clip.x * s.invW * 0.5f + 0.5f) * static_cast<float>(_width);
        s.y = (0.5f - v.clip.y * s.invW * 0.5f) * static_cast<float>(_height);
        // A varying divided by w is linear across the screen, as the varying itself is not; the
        // fills divide by 1 / w to get it back.
        for (int k = 0; k < kVaryings; ++k)
            s.varyings[static_cast<std::size_t>(k)] = v.varyings[static_cast<std::size_t>(k)] * s.invW;
    }
    // The clipped polygon is convex, so a fan from corner 0 covers it: five corners make three
    // triangles.
    for (std::size_t i = 1; i + 1 < count; ++i)
        FillScreenTriangle(screen[0], screen[i], screen[i + 1], shading);
}

// Chooses the fill once per triangle and hands Scan a function for the single pixel. That function
// gets the corner weights in the order a, b, c and the pixel's 1 / w.
void TriangleRasterizer::FillScreenTriangle(const ScreenVertex& a, const ScreenVertex& b,
                                            const ScreenVertex& c, const Shading& shading) {
    switch (shading.fill) {
        case Fill::Flat: {
            const UI::Color& k = shading.color;
            // Without blending the colour's alpha is ignored and the pixel becomes opaque.
            if (!shading.blend) {
                const std::uint32_t packed = Pack(ToByte(k.r), ToByte(k.g), ToByte(k.b), 255);
                Scan(a, b, c, shading,
                     [packed](std::uint32_t& dst, float, float, float, float) { dst = packed; });
            } else {
                const Premultiplied p = FromStraight(k.r, k.g, k.b, k.a);
                // An alpha that rounds to 0 ends here, before Scan, so it leaves no depth and no
                // shape id either.
                if (p.a == 0) return;
                Scan(a, b, c, shading,
                     [p](std::uint32_t& dst, float, float, float, float) { BlendOver(dst, p); });
            }
            return;
        }
        case Fill::Smooth: {
            Scan(a, b, c, shading, [&](std::uint32_t& dst, float wa, float wb, float wc, float invW) {
                // Undoes the division by w. Halfway on screen between value 0 at w = 1 and value 1
                // at w = 3, the sum is 1/6 and 1 / w is 2/3, which gives 0.25, not 0.5.
                const float w = 1.0f / invW;
                float v[4];
                for (std::size_t i = 0; i < 4; ++i)
                    v[i] = (wa * a.varyings[i] + wb * b.varyings[i] + wc * c.varyings[i]) * w;
                if (!shading.blend) {
                    dst = Pack(ToByte(v[0]), ToByte(v[1]), ToByte(v[2]), 255);
                } else {
                    BlendOver(dst, FromStraight(v[0], v[1], v[2], v[3]));
                }
            });
            return;
        }
        case Fill::Textured: {
            const Texture* texture = shading.texture;
            if (!texture || !texture->texels || texture->width <= 0 || texture->height <= 0) return;
            const UI::Color& k = shading.color;
            // The texels are premultiplied, so the tint has to be as well: its colour is scaled by
            // its own alpha.
            const float tintA = std::clamp(k.a, 0.0f, 1.0f);
            const float tint[4] = {k.r * tintA, k.g * tintA, k.b * tintA, tintA};
            Scan(a, b, c, shading,
                 [&, texture](std::uint32_t& dst, float wa, float wb, float wc, float invW) {
                     const float w = 1.0f / invW;
                     const float u = (wa * a.varyings[0] + wb * b.varyings[0] + wc * c.varyings[0]) * w;
                     const float v = (wa * a.varyings[1] + wb * b.varyings[1] + wc * c.varyings[1]) * w;
                     // Texel centres lie at half positions, hence the 0.5. In a texture 4 wide, u
                     // = 0.5 gives 1.5, an even mix of texels 1 and 2. At u = 0 it gives -0.5, and
                     // the clamps below make both neighbours texel 0.
                     const float tx = u * static_cast<float>(texture->width) - 0.5f;
                     const float ty = v * static_cast<float>(texture->height) - 0.5f;
                     const float fx0 = std::floor(tx), fy0 = std::floor(ty);
                     const float fx = tx - fx0, fy = ty - fy0;
                     const int maxX = texture->width - 1, maxY = texture->height - 1;
                     const int x0 = std::clamp(static_cast<int>(fx0), 0, maxX),
                               x1 = std::clamp(static_cast<int>(fx0) + 1, 0, maxX);
                     const int y0 = std::clamp(static_cast<int>(fy0), 0, maxY),
                               y1 = std::clamp(static_cast<int>(fy0) + 1, 0, maxY);
                     const std::uint32_t* row0 =
                         texture->texels + static_cast<std::size_t>(y0) * texture->width;
                     const std::uint32_t* row1 =
                         texture->texels + static_cast<std::size_t>(y1) * texture->width;
                     const std::uint32_t t00 = row0[x0], t10 = row0[x1], t01 = row1[x0], t11 = row1[x1];
                     if ((t00 | t10 | t01 | t11) == 0) return;
                     float out[4];
                     const int shifts[4] = {16, 8, 0, 24};
                     for (int i = 0; i < 4; ++i) {
                         auto ch = [&](std::uint32_t t) {
                             return static_cast<float>((t >> shifts[i]) & 0xffu);
                         };
                         const float top = ch(t00) + (ch(t10) - ch(t00)) * fx;
                         const float bottom = ch(t01) + (ch(t11) - ch(t01)) * fx;
                         out[i] = (top + (bottom - top) * fy) / 255.0f * tint[i];
                     }
                     Premultiplied p{ToByte(out[0]), ToByte(out[1]), ToByte(out[2]), ToByte(out[3])};
                     // A premultiplied colour may not exceed its alpha, but a tint above 1 can
                     // push it there: red 1.5 on an opaque tint turns a texel of 128 into 192, cut
                     // back to the alpha of 128.
                     p.r = std::min(p.r, p.a);
                     p.g = std::min(p.g, p.a);
                     p.b = std::min(p.b, p.a);
                     BlendOver(dst, p);
                 });
            return;
        }
    }
}

// Visits the pixels whose centres the triangle covers and calls `shade` on those that pass the
// depth and shape tests. Depth and shape id are written before the call, so they stand even where
// `shade` leaves the pixel alone.
template <typename Shade>
void TriangleRasterizer::Scan(const ScreenVertex& a, const ScreenVertex& b0, const ScreenVertex& c0,
                              const Shading& shading, Shade&& shade) {
    // Listed in the positive sense: E_ab(c) > 0.
    const double area0 = (static_cast<double>(b0.x) - a.x) * (static_cast<double>(c0.y) - a.y) -
                         (static_cast<double>(b0.y) - a.y) * (static_cast<double>(c0.x) - a.x);
    // A triangle without area covers nothing and would divide by zero below; written this way the
    // test also catches NaN.
    if (!(std::abs(area0) > 0) || !std::isfinite(area0)) return;
    // Either winding is filled: b and c trade places when the area is negative, and their weights
    // trade back at the call. Dropping back faces is therefore up to the caller.
    const bool flip = area0 < 0;
    const ScreenVertex& b = flip ? c0 : b0;
    const ScreenVertex& c = flip ? b0 : c0;

    // Each edge function is zero on its edge and equals the doubled area at the opposite corner,
    // so divided by that area it is the corner's weight, from 0 to 1 inside.
    const Edge ebc(b.x, b.y, c.x, c.y);  // weight of a
    const Edge eca(c.x, c.y, a.x, a.y);  // weight of b
    const Edge eab(a.x, a.y, b.x, b.y);  // weight of c

    const float minX = std::min({a.x, b.x, c.x}), maxX = std::max({a.x, b.x, c.x});
    const float minY = std::min({a.y, b.y, c.y}), maxY = std::max({a.y, b.y, c.y});
    // The centre of pixel x is at x + 0.5. Corners from 2.7 to 5.2 give pixels 2 to 5, a range
    // that may be slightly too wide but misses none.
    const int x0 = std::max(0, static_cast<int>(std::floor(minX - 0.5f)));
    const int x1 = std::min(_width - 1, static_cast<int>(std::ceil(maxX - 0.5f)));
    const int y0 = std::max(0, static_cast<int>(std::floor(minY - 0.5f)));
    const int y1 = std::min(_height - 1, static_cast<int>(std::ceil(maxY - 0.5f)));
    if (x0 > x1 || y0 > y1) return;
    // A triangle counts once its pixel box meets the frame, before any centre is tested.
    ++_filled;

    // Weights of the corners, and 1 / w, as planes over the screen: each is
    // a (x - x0) + b (y - y0) + c.
    const double area = std::abs(area0);
    const double inv = 1.0 / area;
    const Edge* edges[3] = {&ebc, &eca, &eab};
    // Sums the three edge functions, each times its corner's 1 / w, into one plane: depthA * x +
    // depthB * y + depthC at a pixel centre.
    const double depthA = (ebc.a * a.invW + eca.a * b.invW + eab.a * c.invW) * inv;
    const double depthB = (ebc.b * a.invW + eca.b * b.invW + eab.b * c.invW) * inv;
    const double depthC = -(ebc.a * ebc.px + ebc.b * ebc.py) * a.invW * inv -
                          (eca.a * eca.px + eca.b * eca.py) * b.invW * inv -
                          (eab.a * eab.px + eab.b * eab.py) * c.invW * inv;
    for (int y = y0; y <= y1; ++y) {
        const double py = y + 0.5;
        const double rows[3] = {ebc.Row(py), eca.Row(py), eab.Row(py)};
        // The span of the row inside all three edges, with some slack for
        // rounding; every pixel in it is still tested exactly.
        // Pixels well inside every edge, between sureLo and sureHi, need no test.
        double lo = x0, hi = x1, sureLo = x0, sureHi = x1;
        bool empty = false;
        for (int i = 0; i < 3; ++i) {
            const Edge& e = *edges[i];
            // A horizontal edge has the same value along the row, so it accepts or rejects the
            // whole row, and there is no crossing to divide for.
            if (e.a == 0) {
                if (!e.Inside(rows[i])) empty = true;
                continue;
            }
            // Where E crosses 0, as a pixel index.
            const double bound = e.px - rows[i] * e.inverseA - 0.5;
            // With a > 0 the inside lies right of the crossing, so the edge limits the start;
            // otherwise it limits the end. For a = 2, px = 3 and a row value of 1 the crossing is
            // at pixel 3 - 0.5 - 0.5 = 2.
            if (e.a > 0) {
                lo = std::max(lo, std::ceil(bound - kSpanSlack));
                sureLo = std::max(sureLo, std::ceil(bound + kSpanSlack));
            } else {
                hi = std::min(hi, std::floor(bound + kSpanSlack));
                sureHi = std::min(sureHi, std::floor(bound - kSpanSlack));
            }
        }
        if (empty || lo > hi) continue;
        const int start = static_cast<int>(lo), end = static_cast<int>(hi);
        // The crossings may lie far outside the row, so they are held to one pixel past the span
        // before the conversion to int. If no pixel is surely inside, each one in the span gets
        // the exact test.
        const int sureStart = static_cast<int>(std::min(sureLo, hi + 1));
        const int sureEnd = static_cast<int>(std::max(sureHi, lo - 1));
        std::uint32_t* row = _pixels + static_cast<std::size_t>(y) * _stride;
        float* depthRow = _depth.data() + static_cast<std::size_t>(y) * _width;
        std::uint32_t* shapeRow = _shapes.data() + static_cast<std::size_t>(y) * _width;
        const double depthRowBase = depthB * py + depthC;
        for (int x = start; x <= end; ++x) {
            const double px = x + 0.5;
            const double ea = ebc.At(px, rows[0]);
            const double eb = eca.At(px, rows[1]);
            const double ec = eab.At(px, rows[2]);
            if ((x < sureStart || x > sureEnd) && (!ebc.Inside(ea) || !eca.Inside(eb) || !eab.Inside(ec)))
                continue;
            const float invW = static_cast<float>(depthA * px + depthRowBase);
            // Larger is nearer: w = 2 stores 0.5 and beats 0.25 from w = 4. At equal depth what
            // was drawn first stays.
            if (!(invW > depthRow[x])) continue;
            // Comes after the depth test, so a hidden pixel is not marked as drawn for this shape.
            if (shading.oncePerShape) {
                if (shapeRow[x] == _shape) continue;
                shapeRow[x] = _shape;
            }
            if (shading.depthWrite) depthRow[x] = invW;
            // The three edge values add up to the doubled area, so these weights add up to 1 apart
            // from rounding.
            const float wa = static_cast<float>(ea * inv), wb = static_cast<float>(eb * inv),
                        wc = static_cast<float>(ec * inv);
            // The weights in the order the corners were given.
            if (flip)
                shade(row[x], wa, wc, wb, invW);
            else
                shade(row[x], wa, wb, wc, invW);
        }
    }
}

}  // namespace Engine::Render
