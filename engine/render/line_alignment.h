#pragma once

namespace Engine::Render {

// Which way a line's width lies: turned towards the camera (View) or in the
// plane of its object's local x and y axes (TransformZ).
enum class LineAlignment { View, TransformZ };

}  // namespace Engine::Render
