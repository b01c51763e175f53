#pragma once
#include "engine/core/component.h"

namespace Engine::UI {

class Canvas;
class RectTransform;

// Base of the UI toolkit's components. Besides the usual lifecycle it hears
// when the size of its object's rectangle changes: the canvas update
// (Canvas::ForceUpdateCanvases, run once a frame and before drawing) compares
// every rectangle with the one it saw last and tells the components of each
// object whose rectangle changed.
class UIBehaviour : public Component {
public:
    // Active and enabled.
    bool IsActive() const { return isActiveAndEnabled(); }

    // The object's rectangle, or null when its transform is a plain one.
    RectTransform* rectTransform() const;

protected:
    friend class Canvas;
    virtual void OnRectTransformDimensionsChange() {}

    // Gives the object a rectangle when it has a plain transform.
    RectTransform* RequireRectTransform();
};

}  // namespace Engine::UI
