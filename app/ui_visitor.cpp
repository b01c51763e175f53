/*
 * Finds live scene objects by path, presses buttons through the event system and collects the
 * texts a canvas draws. Tap rules out targets that cannot be pressed, asks TapWouldHit what a
 * finger would meet, and turns to ScrollIntoView if the answer is no; that one asks again before
 * each swipe and once at the end. No state is kept between calls, so canvases are brought up to
 * date before rectangles are read.
 */
#include "app/ui_visitor.h"

#include "engine/core/scene_query.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"

namespace Pexor::App {

using Engine::GameObject;

bool UiVisitor::IsLive(const GameObject* object) { return Engine::SceneQuery::IsLive(object); }

std::vector<GameObject*> UiVisitor::FindAll(std::string_view path, const GameObject* from) {
    return Engine::SceneQuery::FindAll(path, from);
}

GameObject* UiVisitor::Find(std::string_view path, const GameObject* from) {
    auto found = FindAll(path, from);
    return found.size() == 1 ? found.front() : nullptr;
}

namespace {

// A null target and a button that is absent, inactive, disabled or not interactable all give null,
// so callers need one test.
Engine::UI::Button* PressableButton(GameObject* target) {
    auto* button = target ? target->GetComponent<Engine::UI::Button>() : nullptr;
    return button && button->isActiveAndEnabled() && button->interactable() ? button : nullptr;
}

Engine::Vector2 Middle(const Engine::UI::Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

}  // namespace

// The target must not be null. The front hit may be a child, such as the button's label, so the
// object that would handle its click is compared with the target, not the hit itself.
bool UiVisitor::TapWouldHit(GameObject* target) {
    auto* events = Engine::UI::EventSystem::current();
    auto* rect = target->GetComponent<Engine::UI::RectTransform>();
    if (!events || !rect) return false;
    Engine::UI::Canvas::ForceUpdateCanvases();
    const auto hits = events->RaycastAll(Middle(rect->ScreenRect()));
    if (hits.empty()) return false;
    GameObject* hit = hits.front().gameObject.Get();
    return Engine::UI::ExecuteEvents::GetEventHandler<Engine::UI::IPointerClickHandler>(hit) == target;
}

// Swipes the nearest scroll view that holds the target, a bit under half its
// height at a time, until the target's middle sits in the middle of the view
// or the view will not move further.
bool UiVisitor::ScrollIntoView(GameObject* target) {
    auto* view = target->GetComponentInParent<Engine::UI::ScrollRect>();
    auto* events = Engine::UI::EventSystem::current();
    auto* rect = target->GetComponent<Engine::UI::RectTransform>();
    if (!view || !events || !rect || !view->vertical) return false;
    // The limit ends the search even if each swipe still moves the view.
    for (int attempt = 0; attempt < 12; ++attempt) {
        if (TapWouldHit(target)) return true;
        Engine::UI::RectTransform* viewRect = view->viewport ? view->viewport.Get() : view->rectTransform();
        Engine::UI::Canvas::ForceUpdateCanvases();
        const Engine::UI::Rect viewport = viewRect->ScreenRect();
        const Engine::Vector2 from = Middle(viewport);
        const float needed =
            from.y - Middle(rect->ScreenRect()).y;  // pixels, y up: content moves up when > 0
        // A swipe starts in the middle, so 40 % of the height keeps its end inside the viewport.
        // With a height of 1000 and 700 pixels needed, the first swipe is 400; if the content
        // follows fully, 300 remain for the next.
        const float step = std::clamp(needed, -viewport.height * 0.4f, viewport.height * 0.4f);
        // The target is already centred here and still not hit, so more scrolling would not
        // uncover it.
        if (std::fabs(step) < 1.0f) break;
        const float before = view->verticalNormalizedPosition();
        events->Drag(from, {from.x, from.y + step});
        if (std::fabs(view->verticalNormalizedPosition() - before) < 1e-6f) break;  // at the end
    }
    // Covers the last swipe and the early exits: a button near the end of a list may be reachable
    // without ever getting to the middle.
    return TapWouldHit(target);
}

UiVisitor::TapResult UiVisitor::Tap(GameObject* target) {
    if (!IsLive(target)) return TapResult::Missing;
    // Must come before the button test, which also fails for inactive objects and would report a
    // hidden button as NotButton.
    if (!target->activeInHierarchy()) return TapResult::Hidden;
    if (!PressableButton(target)) return TapResult::NotButton;
    auto* events = Engine::UI::EventSystem::current();
    if (!events) return TapResult::Covered;
    if (!TapWouldHit(target) && !ScrollIntoView(target)) return TapResult::Covered;
    auto* rect = target->GetComponent<Engine::UI::RectTransform>();
    // Scrolling may have moved the button, so its rectangle is read afresh for the tap.
    Engine::UI::Canvas::ForceUpdateCanvases();
    events->Tap(Middle(rect->ScreenRect()));
    return TapResult::Tapped;
}

// Tests only that the target is live and its button interactable; unlike Tap, it does not ask
// whether the object is active or the button enabled.
bool UiVisitor::Click(GameObject* target) {
    auto* button = IsLive(target) ? target->GetComponent<Engine::UI::Button>() : nullptr;
    if (!button || !button->interactable()) return false;
    button->onClick.Raise();
    return true;
}

const char* UiVisitor::Describe(TapResult result) {
    switch (result) {
        case TapResult::Tapped:
            return "tapped";
        case TapResult::Missing:
            return "not on the screen";
        case TapResult::NotButton:
            return "not a button";
        case TapResult::Hidden:
            return "hidden";
        case TapResult::Covered:
            return "covered by another widget";
    }
    return "?";
}

std::vector<UiVisitor::VisibleText> UiVisitor::VisibleTexts(const Engine::UI::Canvas& canvas) {
    std::vector<VisibleText> texts;
    Engine::UI::Canvas::ForceUpdateCanvases();
    const Engine::Vector2 size = canvas.size();
    const Engine::UI::Rect screen(0, 0, size.x, size.y);
    for (const auto& item : canvas.DrawList()) {
        const auto* text = dynamic_cast<const Engine::UI::Text*>(item.graphic);
        if (!text) continue;
        const Engine::UI::Color color = text->color * text->tintColor();
        if (color.a <= 0) continue;
        const auto layout = text->GetLayout();
        // A text none of whose lines fit its rectangle still counts: it is the worst cut.
        if (!layout || layout->displayText().empty() || layout->totalLineCount() == 0) continue;
        const Engine::UI::RectTransform* rect = text->rectTransform();
        // This area only decides whether the text is seen at all; the rectangle reported below is
        // the full one, not cut by the screen or a mask.
        Engine::UI::Rect area = Engine::UI::Rect::Intersect(rect->CanvasRect(), screen);
        if (item.clipped) area = Engine::UI::Rect::Intersect(area, item.clipRect);
        if (area.width <= 0 || area.height <= 0) continue;

        VisibleText v;
        v.path = text->gameObject()->Path();
        v.text = layout->displayText();
        v.rect = rect->RectFromTopLeft();
        v.fontSize = layout->fontSize();
        v.bold = text->fontStyle == Engine::UI::FontStyle::Bold ||
                 text->fontStyle == Engine::UI::FontStyle::BoldAndItalic;
        v.color = color;
        // With 5 lines in total and 3 laid out, the text counts as cut.
        v.cut = static_cast<int>(layout->lines().size()) < layout->totalLineCount();
        v.shortened = layout->ellipsized();
        // Half a unit of tolerance absorbs rounding: in a width of 100, 100.4 still fits and 100.6
        // overflows.
        v.overflows = layout->width() > layout->settings().extents.x + 0.5f ||
                      layout->height() > layout->settings().extents.y + 0.5f;
        v.missingGlyphs = layout->unknownGlyphCount();
        texts.push_back(std::move(v));
    }
    return texts;
}

}  // namespace Pexor::App
