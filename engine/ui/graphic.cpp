/*
 * Caches a graphic's mesh and computes its fading tint. GetMesh compares the current colour and
 * rectangle with those of the last build and calls OnPopulateMesh only on a difference or a dirty
 * mark. The tint is worked out from the clock when asked for, so it needs no update per frame and
 * never causes a rebuild.
 */
#include "engine/ui/graphic.h"

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Engine::UI {

Canvas* Graphic::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

void Graphic::Awake() { RequireRectTransform(); }

void Graphic::OnEnable() { SetAllDirty(); }

void Graphic::OnRectTransformDimensionsChange() { SetVerticesDirty(); }

void Graphic::SetVerticesDirty() { _dirty = true; }

const UIMesh& Graphic::GetMesh() {
    auto* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect();
    // MeshInputsChanged comes first so that it runs on every call, even when the mesh is already
    // dirty.
    if (MeshInputsChanged() || _dirty || !(_builtColor == color) || !(_builtRect == r)) {
        // Cleared before the build, so a SetVerticesDirty from within OnPopulateMesh still counts
        // next time.
        _dirty = false;
        _builtColor = color;
        _builtRect = r;
        VertexHelper vh;
        OnPopulateMesh(vh);
        vh.FillMesh(_mesh);
    }
    return _mesh;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    auto* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Color32 c = color.ToColor32();
    UIVertex quad[4] = {
        {{r.xMin(), r.yMin(), 0}, c, {0, 0}},
        {{r.xMin(), r.yMax(), 0}, c, {0, 1}},
        {{r.xMax(), r.yMax(), 0}, c, {1, 1}},
        {{r.xMax(), r.yMin(), 0}, c, {1, 0}},
    };
    vh.AddUIVertexQuad(quad);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    // Read before the fields change: a fade that interrupts another starts from the tint now
    // showing, without a jump.
    Color from = tintColor();
    Color to = target;
    if (!useAlpha) to.a = from.a;
    _tintFrom = from;
    _tintTo = to;
    _tintUnscaled = ignoreTimeScale;
    _tintStart = ignoreTimeScale ? Time::unscaledTime() : Time::time();
    _tintDuration = duration > 0 ? duration : 0;
}

Color Graphic::tintColor() const {
    // Also covers a zero or negative fade time, which shows the target at once and avoids the
    // division. Otherwise, 0.05 s into a 0.1 s fade gives t = 0.5, halfway.
    if (_tintDuration <= 0) return _tintTo;
    double now = _tintUnscaled ? Time::unscaledTime() : Time::time();
    double t = (now - _tintStart) / _tintDuration;
    return t >= 1 ? _tintTo : Color::Lerp(_tintFrom, _tintTo, static_cast<float>(t));
}

bool Graphic::Raycast(const Vector2& screenPoint) const {
    auto* rt = rectTransform();
    if (!rt) return false;
    return rt->ScreenRect().Contains(screenPoint);
}

}  // namespace Engine::UI
