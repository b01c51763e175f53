#pragma once
#include <vector>

#include "engine/ui/rect.h"
#include "engine/ui/ui_behaviour.h"

namespace Engine::UI {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay };

// The surface a UI is drawn on. A root canvas (one with no canvas above it)
// covers the whole screen; its size in canvas units is the screen's size in
// pixels divided by its scale factor, which a CanvasScaler on the same object
// provides. Overlay canvases are drawn over everything else, the lower
// sortingOrder first; within a canvas, graphics are drawn in hierarchy order:
// a parent before its children, siblings in order, an object's graphics in
// component order. A canvas below another is part of it; disabling it hides
// its part.
class Canvas : public UIBehaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;

    bool isRootCanvas() const;
    Canvas* rootCanvas();

    // Canvas units to screen pixels: the enabled CanvasScaler's factor when
    // the object has one, else the one set here (1 by default). Always that of
    // the root canvas.
    float scaleFactor() const;
    void SetScaleFactor(float factor);

    // Width and height in canvas units.
    Vector2 size() const;

    // What a renderer draws, in order. A clipped item is drawn only inside
    // clipRect (canvas units), the overlap of the rectangular masks above it.
    struct DrawItem {
        Graphic* graphic = nullptr;
        bool clipped = false;
        Rect clipRect;
    };
    // The active and enabled graphics of this canvas (nested canvases
    // included), in draw order. Valid until the scene next changes.
    std::vector<DrawItem> DrawList() const;

    // Active, enabled root canvases in draw order (lowest sortingOrder first,
    // ties in scene order).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

    // Brings every canvas up to date: each rectangle whose size changed since
    // the last update is told so (UIBehaviour::OnRectTransformDimensionsChange).
    // Runs once a frame by itself; a renderer calls it before drawing.
    static void ForceUpdateCanvases();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    static void WalkRects(GameObject* o, const Rect& parentRect, const Canvas* root,
                          std::vector<Ref<GameObject>>& changed);
    float _scaleFactor = 1;
};

}  // namespace Engine::UI
