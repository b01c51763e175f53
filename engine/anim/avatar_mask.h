#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Anim {

// Which transforms of a model an animation layer may move: a list of
// transform paths (from the animated root, "/"-joined; "" is the root), each
// active or not. A transform that is not listed, or listed inactive, keeps
// what the layers below gave it.
class AvatarMask {
public:
    std::string name;

    int transformCount() const { return static_cast<int>(_entries.size()); }
    // New entries have the path "" and are inactive; below 0 counts as 0.
    void SetTransformCount(int count);
    // Out of range: nothing happens, or "" and false.
    void SetTransformPath(int index, std::string path);
    const std::string& GetTransformPath(int index) const;
    void SetTransformActive(int index, bool active);
    bool GetTransformActive(int index) const;

    // The first entry with that path is active.
    bool IsPathActive(std::string_view path) const;

private:
    struct Entry {
        std::string path;
        bool active = false;
    };
    std::vector<Entry> _entries;
};

}  // namespace Engine::Anim
