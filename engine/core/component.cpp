/*
 * Drives a component's lifecycle callbacks and keeps the handles of the routines it has started.
 * Two flags steer it: _awoken lets Awake run once and OnDestroy run only after it, while
 * _enableCalled pairs OnEnable with OnDisable. GameObject calls the same entry points when the
 * object's activation changes.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Engine {

Component::Component() { name = "Component"; }

Component::~Component() {
    for (auto& h : _routines) h.Stop();
    Runtime::UnregisterComponent(this);
}

Transform* Component::transform() const { return _gameObject ? _gameObject->transform() : nullptr; }

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject && _gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (!_gameObject || !_gameObject->activeInHierarchy()) return;
    if (enabled) {
        if (!_awoken) CallAwake();
        CallEnable();
    } else {
        CallDisable();
    }
}

void Component::CallAwake() {
    if (_awoken) return;
    _awoken = true;
    Awake();
}

void Component::CallEnable() {
    if (_enableCalled || !_enabled) return;
    // Set before the callback, so a SetEnabled(false) made inside OnEnable already runs the
    // matching OnDisable.
    _enableCalled = true;
    OnEnable();
}

void Component::CallDisable() {
    if (!_enableCalled) return;
    _enableCalled = false;
    OnDisable();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!_gameObject || !_gameObject->activeInHierarchy() || IsDestroying()) {
        Log::Warning("A routine could not be started because the object '" + (_gameObject ? _gameObject->name : name) +
                     "' is inactive.");
        return {};
    }
    std::erase_if(_routines, [](const RoutineHandle& h) { return !h.IsRunning(); });
    auto handle = RoutineScheduler::Start(std::move(routine), LifeToken());
    // The first step has already run inside Start, so a routine that ended there is returned but
    // not kept.
    if (handle.IsRunning()) _routines.push_back(handle);
    return handle;
}

void Component::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
    std::erase_if(_routines, [](const RoutineHandle& h) { return !h.IsRunning(); });
}

void Component::StopAllRoutines() {
    // The list is emptied before any Stop, so code reached from a stopping routine cannot disturb
    // this loop.
    auto routines = std::move(_routines);
    _routines.clear();
    for (auto& h : routines) h.Stop();
}

void Component::DestroyNow() {
    if (!_gameObject) return;
    if (static_cast<Component*>(_gameObject->transform()) == this && !_gameObject->IsDestroying()) {
        // An object never loses its transform; destroy the object instead.
        _destroying = false;
        return;
    }
    CallDisable();
    StopAllRoutines();
    if (_awoken) OnDestroy();
    // A second pass, for a routine that OnDestroy may have left running.
    StopAllRoutines();
    _gameObject->RemoveComponentNow(this);  // deletes this
}

}  // namespace Engine
