#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace Engine {

// The process-wide scene and frame loop. Frame order: time advance, frame
// hooks (platform polling), Start of new components, Update, routines,
// LateUpdate, GUI, end-of-frame destruction, log delivery.
class Runtime {
public:
    // Advances every clock by dt seconds (scaled by the time scale for the
    // scaled clock) and runs one frame.
    static void Step(double dt);
    // Runs frames of dt seconds until `seconds` have passed.
    static void Run(double seconds, double dt = 1.0 / 30.0);
    // Runs frames until the predicate holds or `maxSeconds` have passed; true when it held.
    static bool RunUntil(const std::function<bool()>& predicate, double maxSeconds, double dt = 1.0 / 30.0);

    // Destroys the whole scene immediately and resets the clocks. For tests and shutdown.
    static void Reset();

    static void ApplicationPause(bool paused);
    static void ApplicationFocus(bool focused);
    static void ApplicationQuit();

    static const std::vector<std::unique_ptr<GameObject>>& Roots();
    static GameObject* Find(const std::string& path);  // "/"-joined names from a root

    // Components of active objects, in scene order.
    template <typename T>
    static T* FindFirstObjectByType(bool includeInactive = false) {
        T* found = nullptr;
        Visit([&](GameObject* o) {
            if (!found) found = o->GetComponent<T>();
            return found == nullptr;
        }, includeInactive);
        return found;
    }
    template <typename T>
    static std::vector<T*> FindObjectsByType(bool includeInactive = false) {
        std::vector<T*> all;
        Visit([&](GameObject* o) {
            for (auto* t : o->GetComponents<T>()) all.push_back(t);
            return true;
        }, includeInactive);
        return all;
    }

    // Called every frame before Update; for platform layers that poll (web
    // requests, worker tasks, the simulated phone). Returns a token for RemoveFrameHook.
    static EventToken AddFrameHook(std::function<void()> hook);
    static void RemoveFrameHook(EventToken token);
    // Called by Reset before the scene is torn down, so platform singletons can reset too.
    static Event<>& Resetting();
    // Raised by ApplicationQuit after every component has heard it, so
    // platform state (stored preferences) can be written out last.
    static Event<>& Quitting();

    static bool InFrame();

    // Internal: registration of objects and components.
    static void RegisterRoot(std::unique_ptr<GameObject> root);
    static std::unique_ptr<GameObject> TakeRoot(GameObject* root);
    static void RegisterComponent(Component* component);
    static void UnregisterComponent(Component* component);
    static void ScheduleDestroy(Object* object);

private:
    static void Visit(const std::function<bool(GameObject*)>& visitor, bool includeInactive);
};

template <typename T>
T* FindFirstObjectByType(bool includeInactive = false) {
    return Runtime::FindFirstObjectByType<T>(includeInactive);
}

}  // namespace Engine
