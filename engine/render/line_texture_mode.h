#pragma once

namespace Engine::Render {

// How a line's texture runs along it: once over the whole line (Stretch) or
// repeated every world unit of line width (Tile).
enum class LineTextureMode { Stretch, Tile };

}  // namespace Engine::Render
