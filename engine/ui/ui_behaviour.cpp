/*
 * Reaches an object's rectangle through a checked cast of its transform, which gives null for a
 * plain transform.
 */
#include "engine/ui/ui_behaviour.h"

#include "engine/ui/rect_transform.h"

namespace Engine::UI {

RectTransform* UIBehaviour::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

RectTransform* UIBehaviour::RequireRectTransform() {
    if (!gameObject()) return nullptr;
    if (auto* rt = rectTransform()) return rt;
    return gameObject()->AddComponent<RectTransform>();
}

}  // namespace Engine::UI
