#pragma once
#include "engine/core/event.h"
#include "engine/ui/color_block.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace Engine::UI {

// A tappable control. A click (press and release on it, not taken over by a
// drag) raises onClick while the button is active, enabled and interactable.
// onClick runs its listeners on a copy of the list, so a listener may remove
// listeners, or deactivate, destroy or rebuild the button itself (its
// destruction completes at the end of the frame, as always).
//
// The colour-tint transition tints targetGraphic with the colour of the
// button's state: disabled when not interactable, else pressed while the
// pointer is down on it, else selected after it was pressed (until something
// else is pressed), else highlighted while the pointer is over it, else normal.
class Button : public UIBehaviour,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IPointerClickHandler,
               public ISelectHandler,
               public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;
    Event<> onClick;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool interactable);

    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;

protected:
    void Awake() override { RequireRectTransform(); }
    void OnEnable() override;
    void OnDisable() override;
    // Catches changes of the target graphic, the colours or the transition made by assignment.
    void LateUpdate() override;

private:
    void ApplyState(bool instant);
    Color StateColor(SelectionState state) const;

    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
    bool _selected = false;

    SelectionState _appliedState = SelectionState::Normal;
    const Graphic* _appliedTarget = nullptr;
    ColorBlock _appliedColors;
    Transition _appliedTransition = Transition::None;
};

}  // namespace Engine::UI
