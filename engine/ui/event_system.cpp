/*
 * Drives one pointer record, _pointer, through press, move and release, calling handler interfaces
 * on the way. Those three steps each store the position and raycast before sending events, so
 * handlers read fresh data. pointerPress and pointerDrag, chosen at the press, decide who hears
 * the later steps, and _down makes a move or release without a press do nothing. Handlers run
 * inside these calls and can change the scene, so targets are kept between steps in Refs, which
 * turn null once the object is gone. Enabled systems sit in a static list from which current()
 * picks.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic_raycaster.h"

namespace Engine::UI {
namespace {

std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

// The object itself first, its root last; empty for null. Refs let the walk in UpdateHover outlive
// objects that a handler destroys.
std::vector<Ref<GameObject>> Chain(GameObject* o) {
    std::vector<Ref<GameObject>> chain;
    for (; o; o = o->parent()) chain.emplace_back(o);
    return chain;
}

bool InChain(const std::vector<Ref<GameObject>>& chain, const GameObject* o) {
    return std::any_of(chain.begin(), chain.end(), [&](const Ref<GameObject>& r) { return r.Get() == o; });
}

}  // namespace

// The list is in order of enabling, so the system enabled longest ago wins.
EventSystem* EventSystem::current() {
    auto& systems = Systems();
    std::erase_if(systems, [](const Ref<EventSystem>& r) { return !r; });
    for (auto& r : systems)
        if (r->IsActive()) return r.Get();
    return nullptr;
}

void EventSystem::OnEnable() {
    auto& systems = Systems();
    // Dropping an existing entry first keeps the system from being listed twice and puts it at the
    // back.
    std::erase_if(systems, [&](const Ref<EventSystem>& r) { return !r || r.Get() == this; });
    systems.emplace_back(this);
}

void EventSystem::OnDisable() {
    // Handlers holding a press or drag get their release here, since later PointerUp calls would
    // find _down already cleared.
    CancelPress();
    std::erase_if(Systems(), [&](const Ref<EventSystem>& r) { return !r || r.Get() == this; });
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
    if (_selected.Get() == selected) return;
    GameObject* old = _selected.Get();
    // Stored before the handlers run, so OnDeselect already sees the new selection and may replace
    // it.
    _selected.Reset(selected);
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler* h) { h->OnDeselect(); });
    // If OnDeselect selected something else or destroyed this object, _selected no longer matches
    // and OnSelect is skipped.
    if (selected && _selected.Get() == selected)
        ExecuteEvents::Execute<ISelectHandler>(selected, [](ISelectHandler* h) { h->OnSelect(); });
}

std::vector<RaycastResult> EventSystem::RaycastAll(const Vector2& screenPosition) const {
    std::vector<RaycastResult> results;
    auto canvases = Canvas::RootCanvasesInDrawOrder();
    // Topmost canvas first: the last drawn.
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        for (auto* raycaster : (*it)->gameObject()->GetComponents<GraphicRaycaster>())
            raycaster->Raycast(screenPosition, results);
    return results;
}

// A miss stores an empty result, whose null object the ExecuteEvents calls accept as "no target".
void EventSystem::Hit(const Vector2& screenPosition) {
    auto hits = RaycastAll(screenPosition);
    _pointer.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Moving from button A to button B in the same panel sends exit to A and enter to B; the panel and
// its ancestors are in both chains, so they hear nothing. With null, the whole old chain gets
// exits.
void EventSystem::UpdateHover(GameObject* entered) {
    GameObject* old = _pointer.pointerEnter.Get();
    if (old == entered) return;
    // Both chains are taken before any handler runs, so reparenting in a handler doesn't change
    // who is told.
    auto oldChain = Chain(old);
    auto newChain = Chain(entered);
    _pointer.pointerEnter.Reset(entered);
    for (auto& r : oldChain) {
        if (InChain(newChain, r.Get())) break;
        ExecuteEvents::Execute<IPointerExitHandler>(
            r.Get(), [&](IPointerExitHandler* h) { h->OnPointerExit(_pointer); });
    }
    for (auto& r : newChain) {
        if (InChain(oldChain, r.Get())) break;
        ExecuteEvents::Execute<IPointerEnterHandler>(
            r.Get(), [&](IPointerEnterHandler* h) { h->OnPointerEnter(_pointer); });
    }
}

void EventSystem::PointerDown(const Vector2& screenPosition) {
    // A second press without a release first finishes the earlier one at its last position, so its
    // handlers aren't left pressed.
    if (_down) PointerUp(_pointer.position);
    // The reset below would zero the click count and forget the hovered object, which UpdateHover
    // needs for its exits, so both are carried across.
    int clicks = _pointer.clickCount;
    Ref<GameObject> entered = _pointer.pointerEnter;
    _pointer = PointerEventData{};
    _pointer.pointerEnter = entered;
    _pointer.clickCount = clicks;
    _pointer.position = _pointer.pressPosition = screenPosition;
    _pointer.clickTime = Time::unscaledTime();
    _down = true;

    Hit(screenPosition);
    Ref<GameObject> hit = _pointer.pointerCurrentRaycast.gameObject;
    UpdateHover(hit.Get());
    _pointer.pointerPressRaycast = _pointer.pointerCurrentRaycast;
    _pointer.eligibleForClick = true;

    // A press anywhere but on the selected object (or what selects it) clears the selection.
    if (ExecuteEvents::GetEventHandler<ISelectHandler>(hit.Get()) != _selected.Get())
        SetSelectedGameObject(nullptr);

    // pointerPress and pointerDrag are still empty while OnPointerDown runs; they are filled in
    // afterwards.
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit.Get(), [&](IPointerDownHandler* h) { h->OnPointerDown(_pointer); });
    // An object that handles only clicks still has to own the press, or PointerUp would have
    // nothing to match the click against.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.Get());
    _pointer.pointerPress.Reset(pressed);
    _pointer.rawPointerPress = hit;
    _pointer.pointerDrag.Reset(ExecuteEvents::GetEventHandler<IDragHandler>(hit.Get()));
}

void EventSystem::PointerMove(const Vector2& screenPosition) {
    if (!_down) return;
    // Must come before position is overwritten, or the delta would be zero.
    _pointer.delta = screenPosition - _pointer.position;
    _pointer.position = screenPosition;
    Hit(screenPosition);
    UpdateHover(_pointer.pointerCurrentRaycast.gameObject.Get());

    GameObject* drag = _pointer.pointerDrag.Get();
    if (!drag) return;
    // Measured from the press, not the last move: with a threshold of 10 and a press at (0, 0), a
    // move to (6, 0) does nothing and one to (6, 8), length 10, starts the drag. Once started, it
    // lasts even if the pointer returns.
    if (!_pointer.dragging &&
        glm::length(screenPosition - _pointer.pressPosition) >= static_cast<float>(pixelDragThreshold)) {
        // dragging is still false during OnBeginDrag; the first OnDrag follows in this same move.
        ExecuteEvents::Execute<IBeginDragHandler>(drag,
                                                  [&](IBeginDragHandler* h) { h->OnBeginDrag(_pointer); });
        _pointer.dragging = true;
        // Clearing pointerPress after its early release keeps PointerUp from sending a second one.
        // When one object handles both press and drag, it keeps the press and can still be
        // clicked.
        if (_pointer.pointerPress.Get() != _pointer.pointerDrag.Get()) {
            if (GameObject* press = _pointer.pointerPress.Get())
                ExecuteEvents::Execute<IPointerUpHandler>(
                    press, [&](IPointerUpHandler* h) { h->OnPointerUp(_pointer); });
            _pointer.eligibleForClick = false;
            _pointer.pointerPress.Reset();
            _pointer.rawPointerPress.Reset();
        }
    }
    if (_pointer.dragging)
        if (GameObject* target = _pointer.pointerDrag.Get())
            ExecuteEvents::Execute<IDragHandler>(target, [&](IDragHandler* h) { h->OnDrag(_pointer); });
}

void EventSystem::PointerUp(const Vector2& screenPosition) {
    if (!_down) return;
    // Cleared before any handler runs, so one that disables the system makes CancelPress return at
    // once instead of releasing twice.
    _down = false;
    _pointer.delta = screenPosition - _pointer.position;
    _pointer.position = screenPosition;
    Hit(screenPosition);
    Ref<GameObject> hit = _pointer.pointerCurrentRaycast.gameObject;

    Ref<GameObject> press = _pointer.pointerPress;
    if (press)
        ExecuteEvents::Execute<IPointerUpHandler>(press.Get(),
                                                  [&](IPointerUpHandler* h) { h->OnPointerUp(_pointer); });
    // Looked up after OnPointerUp, so a handler deactivated there gets no click. The search climbs
    // from the hit object: releasing on a button's label finds the button, which matches the
    // press.
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.Get());
    if (press && press.Get() == clickHandler && _pointer.eligibleForClick) {
        ++_pointer.clickCount;
        ExecuteEvents::Execute<IPointerClickHandler>(
            press.Get(), [&](IPointerClickHandler* h) { h->OnPointerClick(_pointer); });
    }
    if (_pointer.dragging)
        if (GameObject* drag = _pointer.pointerDrag.Get())
            ExecuteEvents::Execute<IEndDragHandler>(drag,
                                                    [&](IEndDragHandler* h) { h->OnEndDrag(_pointer); });
    // Reset only after up, click and end-drag, in that order, so those handlers can still read the
    // press state.
    _pointer.dragging = false;
    _pointer.eligibleForClick = false;
    _pointer.pointerPress.Reset();
    _pointer.rawPointerPress.Reset();
    _pointer.pointerDrag.Reset();
    // A finger leaves the screen: nothing is under the pointer any more.
    UpdateHover(nullptr);
}

// Ends a press without a click: no new raycast, and position keeps its last value. Does nothing
// when no press is held.
void EventSystem::CancelPress() {
    if (!_down) return;
    _down = false;
    if (GameObject* press = _pointer.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(press,
                                                  [&](IPointerUpHandler* h) { h->OnPointerUp(_pointer); });
    if (_pointer.dragging)
        if (GameObject* drag = _pointer.pointerDrag.Get())
            ExecuteEvents::Execute<IEndDragHandler>(drag,
                                                    [&](IEndDragHandler* h) { h->OnEndDrag(_pointer); });
    _pointer.dragging = false;
    _pointer.eligibleForClick = false;
    _pointer.pointerPress.Reset();
    _pointer.pointerDrag.Reset();
    UpdateHover(nullptr);
}

void EventSystem::Tap(const Vector2& screenPosition) {
    PointerDown(screenPosition);
    PointerUp(screenPosition);
}

// Move i goes to the fraction i / steps of the way: from (0, 0) to (80, 0) in 8 steps gives x =
// 10, 20, up to 80. steps below 1 counts as 1, which also avoids dividing by zero.
void EventSystem::Drag(const Vector2& from, const Vector2& to, int steps) {
    steps = std::max(1, steps);
    PointerDown(from);
    for (int i = 1; i <= steps; ++i) PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
    PointerUp(to);
}

void EventSystem::Scroll(const Vector2& screenPosition, const Vector2& delta) {
    // A separate record, so scrolling during a press leaves the press, its drag and the hover
    // state alone.
    PointerEventData data;
    data.position = screenPosition;
    data.scrollDelta = delta;
    auto hits = RaycastAll(screenPosition);
    if (hits.empty()) return;
    data.pointerCurrentRaycast = hits.front();
    ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hits.front().gameObject.Get(),
                                                    [&](IScrollHandler* h) { h->OnScroll(data); });
}

}  // namespace Engine::UI
