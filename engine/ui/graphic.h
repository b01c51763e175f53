#pragma once
#include <memory>

#include "engine/ui/color.h"
#include "engine/ui/rect.h"
#include "engine/ui/ui_behaviour.h"
#include "engine/ui/vertex_helper.h"

namespace Engine::UI {

class Canvas;
class Texture2D;

// Something drawn on a canvas: a mesh in the object's rectangle, in one
// colour, optionally textured. Subclasses build their mesh in OnPopulateMesh;
// the engine asks for it again when the mesh was marked dirty
// (SetVerticesDirty), or when the colour or the rectangle changed since the
// last build.
//
// raycastTarget decides whether the graphic receives pointer input (taps and
// drags land on the topmost target under the pointer, Image and Text alike).
class Graphic : public UIBehaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // The nearest canvas at or above the object.
    Canvas* canvas() const;

    // The mesh in the graphic's local space, rebuilt first when needed.
    const UIMesh& GetMesh();
    // Marks the mesh for rebuilding.
    void SetVerticesDirty();
    void SetAllDirty() { SetVerticesDirty(); }

    // The texture to sample with the mesh's texture coordinates, or null to
    // draw the vertex colours alone.
    virtual std::shared_ptr<const Texture2D> mainTexture() const { return nullptr; }

    // A tint multiplied into the graphic's colour when it is drawn, faded in
    // over `duration` seconds (unscaled time when ignoreTimeScale); used by
    // button transitions. Without useAlpha the tint's alpha is left as it was.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    // The tint now (white when never set).
    Color tintColor() const;

    // Whether a point in screen pixels lies on the graphic: inside its
    // rectangle (edges included).
    virtual bool Raycast(const Vector2& screenPoint) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnRectTransformDimensionsChange() override;

    // Fills `vh` (handed over empty) with the mesh. The default is one quad
    // over the rectangle in the graphic's colour, texture coordinates 0..1.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // For subclasses whose mesh depends on fields the base does not watch:
    // true when those changed since the last build (checked before each use).
    virtual bool MeshInputsChanged() { return false; }

private:
    UIMesh _mesh;
    bool _dirty = true;
    Color _builtColor;
    Rect _builtRect;

    Color _tintFrom = Color::White();
    Color _tintTo = Color::White();
    double _tintStart = 0;
    float _tintDuration = 0;
    bool _tintUnscaled = true;
};

}  // namespace Engine::UI
