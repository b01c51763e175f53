#pragma once

namespace Engine::Anim {

// The clock a playing graph advances on every frame.
enum class DirectorUpdateMode {
    GameTime,          // scaled time
    UnscaledGameTime,  // unscaled time
    Manual,            // only through Evaluate
};

}  // namespace Engine::Anim
