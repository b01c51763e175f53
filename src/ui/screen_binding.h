#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace Pexor::Features::UI {

// One screen the router can show: its id and its root object.
struct ScreenBinding {
    std::string id;
    Engine::Ref<Engine::GameObject> root;
};

}  // namespace Pexor::Features::UI
