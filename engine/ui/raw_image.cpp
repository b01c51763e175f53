/*
 * Builds the textured quad with uvRect's corners as texture coordinates.
 */
#include "engine/ui/raw_image.h"

#include "engine/ui/rect_transform.h"

namespace Engine::UI {

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    auto* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    Color32 c = color.ToColor32();
    // Remembered so that MeshInputsChanged stays false until uvRect changes again; without it
    // GetMesh would rebuild on every call.
    _builtUv = uvRect;
    const Rect& uv = uvRect;
    UIVertex quad[4] = {
        {{r.xMin(), r.yMin(), 0}, c, {uv.xMin(), uv.yMin()}},
        {{r.xMin(), r.yMax(), 0}, c, {uv.xMin(), uv.yMax()}},
        {{r.xMax(), r.yMax(), 0}, c, {uv.xMax(), uv.yMax()}},
        {{r.xMax(), r.yMin(), 0}, c, {uv.xMax(), uv.yMin()}},
    };
    vh.AddUIVertexQuad(quad);
}

}  // namespace Engine::UI
