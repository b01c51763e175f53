#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace Engine::UI {

// Delivery of events to the components that implement a handler interface.
// Handlers are collected before any is called, and each is skipped when it
// was destroyed, deactivated or disabled by an earlier one.
class ExecuteEvents {
public:
    // Calls `call(handler)` on every active, enabled handler on `target`.
    // True when there was one.
    template <typename Handler, typename Call>
    static bool Execute(GameObject* target, Call&& call) {
        if (!target || !target->activeInHierarchy()) return false;
        std::vector<Ref<Component>> found;
        for (auto& c : target->components())
            if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) found.emplace_back(c.get());
        for (auto& ref : found) {
            Component* c = ref.Get();
            if (c && c->isActiveAndEnabled()) call(dynamic_cast<Handler*>(c));
        }
        return !found.empty();
    }

    // The nearest object at or above `start` with an active, enabled handler.
    template <typename Handler>
    static GameObject* GetEventHandler(GameObject* start) {
        if (!start || !start->activeInHierarchy()) return nullptr;
        for (GameObject* o = start; o; o = o->parent())
            if (CanHandle<Handler>(o)) return o;
        return nullptr;
    }

    // Execute on the nearest object that handles the event; that object, or null.
    template <typename Handler, typename Call>
    static GameObject* ExecuteHierarchy(GameObject* start, Call&& call) {
        GameObject* target = GetEventHandler<Handler>(start);
        if (target) Execute<Handler>(target, call);
        return target;
    }

    template <typename Handler>
    static bool CanHandle(const GameObject* o) {
        for (auto& c : o->components())
            if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return true;
        return false;
    }
};

}  // namespace Engine::UI
