#pragma once
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"

namespace Engine {

// Finds scene objects by a path of names.
class SceneQuery {
public:
    // Every live object (not being destroyed) that a path names, in scene
    // order. Names are joined by "/" from a parent to its child; "//" stands
    // for any number of levels between two names, and a path starting with
    // "//" matches at any depth below the start. The start is `from` (its
    // children carry the first name) or, without one, the scene roots.
    static std::vector<GameObject*> FindAll(std::string_view path, const GameObject* from = nullptr);

    static bool IsLive(const GameObject* object) { return object && !object->IsDestroying(); }
};

}  // namespace Engine
