/*
 * Keeps a list of transform paths, each with an active flag, and answers whether a path may move.
 * SetTransformCount has to come first, since the indexed setters ignore entries that do not exist
 * yet; shrinking the list drops the entries at its end.
 */
#include "engine/anim/avatar_mask.h"

#include <algorithm>
#include <utility>

namespace Engine::Anim {

void AvatarMask::SetTransformCount(int count) { _entries.resize(static_cast<std::size_t>(std::max(0, count))); }

void AvatarMask::SetTransformPath(int index, std::string path) {
    if (index < 0 || index >= transformCount()) return;
    _entries[static_cast<std::size_t>(index)].path = std::move(path);
}

const std::string& AvatarMask::GetTransformPath(int index) const {
    // The result is returned by reference, so the empty string must outlive the call; a local one
    // would dangle.
    static const std::string none;
    if (index < 0 || index >= transformCount()) return none;
    return _entries[static_cast<std::size_t>(index)].path;
}

void AvatarMask::SetTransformActive(int index, bool active) {
    if (index < 0 || index >= transformCount()) return;
    _entries[static_cast<std::size_t>(index)].active = active;
}

bool AvatarMask::GetTransformActive(int index) const {
    if (index < 0 || index >= transformCount()) return false;
    return _entries[static_cast<std::size_t>(index)].active;
}

bool AvatarMask::IsPathActive(std::string_view path) const {
    for (const Entry& e : _entries)
        if (e.path == path) return e.active;
    return false;
}

}  // namespace Engine::Anim
