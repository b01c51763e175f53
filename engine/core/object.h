#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"

namespace Engine {

// Base of everything that lives in the scene. Destruction is deferred to the
// end of the frame; Ref handles read as empty once it has happened.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::string name;

    // True from Destroy() until the object is gone at the end of the frame.
    bool IsDestroying() const { return _destroying; }
    std::weak_ptr<ObjectLife> LifeToken() const { return _life; }

    // Schedules destruction at the end of the current frame.
    static void Destroy(Object* object);
    // Destroys at once; never call it on an object whose code is running.
    static void DestroyImmediate(Object* object);

protected:
    friend class Runtime;
    friend class GameObject;
    virtual void DestroyNow() = 0;
    bool _destroying = false;

private:
    std::shared_ptr<ObjectLife> _life;
};

inline void Destroy(Object* object) { Object::Destroy(object); }

}  // namespace Engine
