#pragma once
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_behaviour.h"

namespace Engine::UI {

class Graphic;

// Shows how much of a scroll view's content is visible and where: the handle
// rectangle covers `size` of the bar's length at `value` along it (0 at the
// start of the direction, 1 at its end). A scroll view drives it; it takes
// no pointer input of its own.
class Scrollbar : public UIBehaviour {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> handleRect;
    Ref<Graphic> targetGraphic;  // the bar's own graphic, for styling
    Direction direction = Direction::LeftToRight;
    Event<float> onValueChanged;

    float value() const { return _value; }
    void SetValue(float value);  // clamped to 0..1; raises onValueChanged when it changes
    float size() const { return _size; }
    void SetSize(float size);  // clamped to 0..1

    // Places the handle's anchors for the current value and size.
    void UpdateVisuals();

protected:
    void Awake() override { RequireRectTransform(); }
    void OnEnable() override { UpdateVisuals(); }

private:
    float _value = 0;
    float _size = 0.2f;
};

}  // namespace Engine::UI
