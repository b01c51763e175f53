#pragma once

namespace Engine::Render {

// How the lines of a 3D text line up with one another.
enum class TextAlignment { Left, Center, Right };

}  // namespace Engine::Render
