/*
 * Measures canvases, lists what they draw and reports changed rectangle sizes. The first canvas to
 * reach LateUpdate in a frame runs ForceUpdateCanvases for all of them: WalkRects goes down from
 * each root canvas, stores the new sizes and collects the objects that changed, and the behaviours
 * on those objects are told afterwards. The draw lists are built afresh from the hierarchy on each
 * call.
 */
#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/maskable_graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace Engine::UI {

bool Canvas::isRootCanvas() const {
    if (!gameObject()) return false;
    // A disabled canvas above counts as well, so disabling a parent canvas does not turn a nested
    // one into a root.
    for (GameObject* o = gameObject()->parent(); o; o = o->parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    if (!gameObject()) return root;
    // Goes on to the top instead of stopping at the first canvas found, so the outermost one wins.
    for (GameObject* o = gameObject()->parent(); o; o = o->parent())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    if (auto* scaler = gameObject()->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        return scaler->ComputeScaleFactor(static_cast<float>(Screen::width()),
                                          static_cast<float>(Screen::height()));
    return _scaleFactor;
}

// Zero, negative and NaN factors become 1, since size() divides by the factor.
void Canvas::SetScaleFactor(float factor) { _scaleFactor = factor > 0 ? factor : 1.0f; }

Vector2 Canvas::size() const {
    if (isRootCanvas()) {
        float s = scaleFactor();
        // A screen 1920 pixels wide at factor 2 is 960 units wide.
        return Vector2(static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s);
    }
    auto* rt = rectTransform();
    return rt ? rt->rect().size() : Vector2(0, 0);
}

void Canvas::Awake() { RequireRectTransform(); }

void Canvas::LateUpdate() {
    // Once a frame for all canvases, whichever canvas comes first. Frame
    // numbers start again after a reset of the scene, and so does this.
    static std::int64_t lastFrame = -1;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        // Without this, a restarted frame count could equal the remembered number and that frame's
        // update would be skipped.
        Runtime::Resetting().Subscribe([] { lastFrame = -1; });
    }
    if (lastFrame == Time::frameCount()) return;
    lastFrame = Time::frameCount();
    ForceUpdateCanvases();
}

namespace {

void CollectGraphics(const GameObject* o, std::vector<Canvas::DrawItem>& out, bool top) {
    // An inactive object hides its whole subtree, whereas an inactive graphic below is left out
    // alone and the children are still visited.
    if (!o->activeInHierarchy()) return;
    // DrawList has already checked the canvas it starts from, so only nested canvases are tested.
    if (!top)
        if (auto* nested = o->GetComponent<Canvas>(); nested && !nested->enabled()) return;
    for (auto* g : o->GetComponents<Graphic>()) {
        if (!g->IsActive()) continue;
        Canvas::DrawItem item;
        item.graphic = g;
        if (auto* mg = dynamic_cast<MaskableGraphic*>(g)) item.clipped = mg->GetClipRect(item.clipRect);
        out.push_back(item);
    }
    for (auto& child : o->children()) CollectGraphics(child.get(), out, false);
}

}  // namespace

std::vector<Canvas::DrawItem> Canvas::DrawList() const {
    std::vector<DrawItem> items;
    if (gameObject() && IsActive()) CollectGraphics(gameObject(), items, true);
    return items;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> roots;
    for (auto* c : Runtime::FindObjectsByType<Canvas>())
        if (c->IsActive() && c->isRootCanvas()) roots.push_back(c);
    // A stable sort keeps canvases with equal sortingOrder in the order they were found.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

// Top-down pass over one canvas: each rectangle is placed in its parent's
// (one step per object, not a walk to the root for each) and compared with
// the size seen last time.
void Canvas::WalkRects(GameObject* o, const Rect& parentRect, const Canvas* root,
                       std::vector<Ref<GameObject>>& changed) {
    // Inactive subtrees keep their last stored size, so a change made meanwhile is noticed on the
    // first walk after they become active.
    if (!o->activeInHierarchy()) return;
    Rect own;
    if (auto* rt = dynamic_cast<RectTransform*>(o->transform())) {
        if (root) {
            Vector2 size = root->size();
            // The root fills the screen with its pivot at the origin: 800 by 600 with a pivot of
            // 0.5, 0.5 starts at -400, -300.
            own = Rect(-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y);
        } else {
            own = rt->PlaceIn(parentRect).rect;
        }
        // The first visit only stores the size; with nothing to compare, no change is reported.
        if (rt->_sizeSeen && rt->_lastSize != own.size()) changed.emplace_back(o);
        rt->_sizeSeen = true;
        rt->_lastSize = own.size();
    }
    // Children get a null root, so they are placed in this rectangle instead of being sized to the
    // screen.
    for (auto& child : o->children()) WalkRects(child.get(), own, nullptr, changed);
}

void Canvas::ForceUpdateCanvases() {
    // Collect first, tell afterwards: a component that hears of its new size
    // may build or destroy objects.
    std::vector<Ref<GameObject>> changed;
    for (auto* c : Runtime::FindObjectsByType<Canvas>())
        if (c->isRootCanvas()) WalkRects(c->gameObject(), Rect(), c, changed);
    for (auto& ref : changed) {
        GameObject* o = ref.Get();
        // An earlier callback may have destroyed this object.
        if (!o) continue;
        // Held as references for the same reason: one behaviour's callback may destroy or disable
        // the next, so each is tested just before its call.
        std::vector<Ref<UIBehaviour>> behaviours;
        for (auto* b : o->GetComponents<UIBehaviour>()) behaviours.emplace_back(b);
        for (auto& b : behaviours)
            if (b && b->IsActive()) b->OnRectTransformDimensionsChange();
    }
}

}  // namespace Engine::UI
