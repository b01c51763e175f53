/*
 * Ends an object in one of two ways, queued with the runtime or at once, and both set the flag
 * that turns later Destroy calls into no-ops.
 */
#include "engine/core/object.h"

#include "engine/core/runtime.h"

namespace Engine {

Object::Object() : _life(std::make_shared<ObjectLife>()) { _life->object = this; }

Object::~Object() = default;

void Object::Destroy(Object* object) {
    if (!object || object->_destroying) return;
    object->_destroying = true;
    Runtime::ScheduleDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
    if (!object) return;
    object->_destroying = true;
    object->DestroyNow();
}

}  // namespace Engine
