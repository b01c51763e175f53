/*
 * Holds the one scene and drives its frames. Components sit in a flat list beside the tree of
 * objects; each phase of a frame walks a snapshot of weak handles to them, so one destroyed by an
 * earlier callback is skipped. Unregistering only blanks a slot, and the gaps are closed when the
 * frame ends. Objects waiting for destruction are queued as life tokens and destroyed after the
 * last phase.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"

namespace Engine {
namespace {

struct Scene {
    std::vector<std::unique_ptr<GameObject>> roots;
    std::vector<Component*> components;  // registration order; null slots compacted each frame
    // Slot of each component in the list above, so unregistering needs no search; it must be
    // updated whenever slots move.
    std::unordered_map<Component*, std::size_t> index;
    std::vector<std::weak_ptr<ObjectLife>> destroyQueue;
    std::vector<std::pair<EventToken, std::function<void()>>> hooks;
    EventToken nextHook = 0;
    bool inFrame = false;
    bool resetting = false;
};

Scene& S() {
    static Scene scene;
    return scene;
}

// Closes the gaps while keeping the order: [A, null, B] becomes [A, B], and B's index changes from
// 2 to 1.
void Compact() {
    auto& s = S();
    std::size_t w = 0;
    for (std::size_t r = 0; r < s.components.size(); ++r) {
        if (!s.components[r]) continue;
        s.components[w] = s.components[r];
        s.index[s.components[w]] = w;
        ++w;
    }
    s.components.resize(w);
}

std::vector<Ref<Component>> SnapshotComponents() {
    std::vector<Ref<Component>> out;
    out.reserve(S().components.size());
    for (auto* c : S().components)
        if (c) out.emplace_back(c);
    return out;
}

}  // namespace

void Runtime::RegisterRoot(std::unique_ptr<GameObject> root) { S().roots.push_back(std::move(root)); }

std::unique_ptr<GameObject> Runtime::TakeRoot(GameObject* root) {
    auto& roots = S().roots;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& r) { return r.get() == root; });
    if (it == roots.end()) return nullptr;
    auto taken = std::move(*it);
    roots.erase(it);
    return taken;
}

void Runtime::RegisterComponent(Component* component) {
    auto& s = S();
    s.index[component] = s.components.size();
    s.components.push_back(component);
}

void Runtime::UnregisterComponent(Component* component) {
    auto& s = S();
    auto it = s.index.find(component);
    if (it == s.index.end()) return;
    // Erasing the slot instead would shift the later components and make their indexes wrong.
    s.components[it->second] = nullptr;
    s.index.erase(it);
}

void Runtime::ScheduleDestroy(Object* object) { S().destroyQueue.push_back(object->LifeToken()); }

const std::vector<std::unique_ptr<GameObject>>& Runtime::Roots() { return S().roots; }

// Follows the first match at each level and does not backtrack: if the first root named "A" has no
// child "B", "A/B" gives null even when a second "A" has one.
GameObject* Runtime::Find(const std::string& path) {
    std::size_t start = 0;
    GameObject* current = nullptr;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        GameObject* next = nullptr;
        if (!current) {
            for (auto& r : S().roots)
                if (r->name == part && !r->IsDestroying()) {
                    next = r.get();
                    break;
                }
        } else {
            next = current->FindChild(part);
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return current;
}

void Runtime::Visit(const std::function<bool(GameObject*)>& visitor, bool includeInactive) {
    std::vector<GameObject*> stack;
    // Pushed in reverse so that the stack pops in scene order: for roots A and B, A and its whole
    // subtree come before B.
    for (auto it = S().roots.rbegin(); it != S().roots.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping here also drops the subtree, so testing each object's own flag is enough to
        // exclude children of inactive parents.
        if (!includeInactive && !o->activeSelf()) continue;
        if (!o->IsDestroying() || includeInactive)
            if (!visitor(o)) return;
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());
    }
}

EventToken Runtime::AddFrameHook(std::function<void()> hook) {
    auto& s = S();
    // Tokens count up from 1 and are not reset with the scene, so an old token cannot match a
    // newer hook.
    s.hooks.emplace_back(++s.nextHook, std::move(hook));
    return s.nextHook;
}

void Runtime::RemoveFrameHook(EventToken token) {
    std::erase_if(S().hooks, [&](auto& h) { return h.first == token; });
}

Event<>& Runtime::Resetting() {
    static Event<> event;
    return event;
}

bool Runtime::InFrame() { return S().inFrame; }

void Runtime::Step(double dt) {
    auto& s = S();
    s.inFrame = true;
    Time::Advance(dt, dt);

    // Runs over a copy, since a hook may add or remove hooks. One added now first runs next frame;
    // one removed now may still run in this frame.
    auto hooks = s.hooks;
    for (auto& h : hooks) h.second();

    // Taken after the hooks, so components they add join this frame; those added later wait for
    // the next one.
    auto comps = SnapshotComponents();
    for (auto& ref : comps) {
        Component* c = ref.Get();
        // A component that is disabled now keeps _started false and gets Start in the first frame
        // that finds it enabled. The later phases test the flag too, so Update cannot come before
        // Start.
        if (c && !c->_started && c->isActiveAndEnabled()) {
            c->_started = true;
            c->Start();
        }
    }
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (c && c->_started && c->isActiveAndEnabled()) c->Update();
    }
    RoutineScheduler::Tick();
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (c && c->_started && c->isActiveAndEnabled()) c->LateUpdate();
    }
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (c && c->_started && c->isActiveAndEnabled()) c->OnGUI();
    }

    // End of frame: deferred destruction. Destroying may queue more.
    while (!s.destroyQueue.empty()) {
        // Moved out first, because DestroyNow may push onto the queue while this loop walks it;
        // the outer loop then handles the additions.
        auto queue = std::move(s.destroyQueue);
        s.destroyQueue.clear();
        for (auto& life : queue) {
            // A token that no longer locks belongs to an object already gone, so an object queued
            // twice is not destroyed twice.
            if (auto l = life.lock()) l->object->DestroyNow();
        }
    }
    Compact();
    Log::FlushPending();
    s.inFrame = false;
}

void Runtime::Run(double seconds, double dt) {
    double elapsed = 0;
    // The tolerance absorbs rounding in the sum: one second at 1/30 runs 30 frames, not 31. dt
    // must be above zero, or elapsed never grows.
    while (elapsed + 1e-9 < seconds) {
        Step(dt);
        elapsed += dt;
    }
}

bool Runtime::RunUntil(const std::function<bool()>& predicate, double maxSeconds, double dt) {
    double elapsed = 0;
    // Tested before the first frame and again after the last: with maxSeconds 0.1 and dt 0.05, up
    // to two frames run and the predicate is asked three times.
    while (!predicate()) {
        if (elapsed + 1e-9 >= maxSeconds) return false;
        Step(dt);
        elapsed += dt;
    }
    return true;
}

void Runtime::ApplicationPause(bool paused) {
    // Unlike Update, this does not test _started, so a component still waiting for Start is told
    // as well.
    for (auto& ref : SnapshotComponents())
        if (Component* c = ref.Get(); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}
void Runtime::ApplicationFocus(bool focused) {
    for (auto& ref : SnapshotComponents())
        if (Component* c = ref.Get(); c && c->isActiveAndEnabled()) c->OnApplicationFocus(focused);
}
void Runtime::ApplicationQuit() {
    for (auto& ref : SnapshotComponents())
        if (Component* c = ref.Get(); c && c->isActiveAndEnabled()) c->OnApplicationQuit();
    Quitting().Raise();
}

Event<>& Runtime::Quitting() {
    static Event<> event;
    return event;
}

void Runtime::Reset() {
    auto& s = S();
    // Subscribers and destroyed objects may call Reset again; the nested call returns at once.
    if (s.resetting) return;
    s.resetting = true;
    Resetting().Raise();
    RoutineScheduler::StopAll();
    while (!s.roots.empty()) {
        GameObject* root = s.roots.back().get();
        Object::DestroyImmediate(root);
        // Destruction may already have taken the root off the list, and an unchecked pop would
        // then drop a different one.
        if (!s.roots.empty() && s.roots.back().get() == root) s.roots.pop_back();
    }
    // Catches routines started while the objects were being destroyed.
    RoutineScheduler::StopAll();
    s.destroyQueue.clear();
    s.hooks.clear();
    Compact();
    Time::Reset();
    s.resetting = false;
}

}  // namespace Engine
