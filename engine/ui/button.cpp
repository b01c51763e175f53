/*
 * Reduces the pointer, selection and interactable flags to one state and tints the target graphic
 * to match. The event handlers change a flag and call ApplyState, which also records what it
 * applied. LateUpdate compares that record with the present values and applies again when they
 * differ.
 */
#include "engine/ui/button.h"

#include "engine/ui/event_system.h"

namespace Engine::UI {

void Button::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    _interactable = interactable;
    // The flag is already cleared here, so a state worked out while the selection is being dropped
    // is Disabled.
    if (!interactable && _selected)
        if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
    ApplyState(false);
}

Button::SelectionState Button::currentSelectionState() const {
    // The order of the tests is the priority. A selected button whose pointer is held but has
    // moved off it shows Selected, not Pressed.
    if (!_interactable) return SelectionState::Disabled;
    if (_pointerDown && _pointerInside) return SelectionState::Pressed;
    if (_selected) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Color Button::StateColor(SelectionState state) const {
    switch (state) {
        case SelectionState::Normal:
            return colors.normalColor;
        case SelectionState::Highlighted:
            return colors.highlightedColor;
        case SelectionState::Pressed:
            return colors.pressedColor;
        case SelectionState::Selected:
            return colors.selectedColor;
        case SelectionState::Disabled:
            return colors.disabledColor;
    }
    return colors.normalColor;
}

void Button::ApplyState(bool instant) {
    SelectionState state = currentSelectionState();
    Graphic* target = targetGraphic.Get();
    // Recorded before the early return; otherwise a button without a target or tint could look
    // changed to LateUpdate every frame.
    _appliedState = state;
    _appliedTarget = target;
    _appliedColors = colors;
    _appliedTransition = transition;
    if (!target || transition != Transition::ColorTint) return;
    target->CrossFadeColor(StateColor(state) * colors.colorMultiplier, instant ? 0.0f : colors.fadeDuration,
                           true, true);
}

void Button::OnEnable() { ApplyState(true); }

void Button::OnDisable() {
    // Forgets the interaction, so an interactable button starts from Normal when enabled again.
    _pointerDown = _pointerInside = _selected = false;
    if (Graphic* target = targetGraphic.Get(); target && transition == Transition::ColorTint)
        target->CrossFadeColor(Color::White(), 0, true, true);
    _appliedTarget = nullptr;
}

void Button::LateUpdate() {
    const Graphic* target = targetGraphic.Get();
    // A changed setup is applied at once, while a mere change of state fades.
    bool setup = target != _appliedTarget || !(colors == _appliedColors) || transition != _appliedTransition;
    if (setup || currentSelectionState() != _appliedState) ApplyState(setup);
}

void Button::OnPointerDown(PointerEventData&) {
    if (!_interactable) return;
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
    _pointerDown = true;
    ApplyState(false);
}

void Button::OnPointerUp(PointerEventData&) {
    // Not conditional on _interactable, so a press still ends if the button was made
    // non-interactable meanwhile.
    _pointerDown = false;
    ApplyState(false);
}

void Button::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    ApplyState(false);
}

void Button::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    ApplyState(false);
}

void Button::OnPointerClick(PointerEventData&) {
    // Checked again because the button may have changed since the press.
    if (!IsActive() || !_interactable) return;
    onClick.Raise();
}

void Button::OnSelect() {
    _selected = true;
    ApplyState(false);
}

void Button::OnDeselect() {
    _selected = false;
    ApplyState(false);
}

}  // namespace Engine::UI
