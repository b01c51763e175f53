#pragma once
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace Engine {

class GameObject;
class Transform;

// A behaviour attached to a GameObject. The engine calls the lifecycle
// overrides; a component is "active and enabled" when its object is active in
// the hierarchy and its own enabled flag is set.
class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    template <typename T> T* GetComponent() const;
    template <typename T> T* AddComponent() const;

    // Starts a routine owned by this component; its first step runs inside
    // this call. Deactivating or destroying the object stops it.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

protected:
    friend class GameObject;
    friend class Runtime;
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    void DestroyNow() override;

private:
    void CallAwake();
    void CallEnable();
    void CallDisable();

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enableCalled = false;  // OnEnable ran without a matching OnDisable
    std::vector<RoutineHandle> _routines;
};

}  // namespace Engine

#include "engine/core/game_object.h"

namespace Engine {
template <typename T> T* Component::GetComponent() const { return _gameObject->GetComponent<T>(); }
template <typename T> T* Component::AddComponent() const { return _gameObject->AddComponent<T>(); }
}  // namespace Engine
