/*
 * Matches a path against the scene one name at a time. The path is first split into names, each
 * flagged if levels may be skipped before it. A set of matches then begins at the start object and
 * is replaced, name by name, by the children or descendants that fit.
 */
#include "engine/core/scene_query.h"

#include <algorithm>
#include <string>

#include "engine/core/runtime.h"

namespace Engine {

std::vector<GameObject*> SceneQuery::FindAll(std::string_view path, const GameObject* from) {
    std::vector<std::string> names;
    std::vector<bool> deep;  // deep[i]: names[i] may sit any depth below the previous match
    bool nextDeep = false;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        // "A//B" splits into "A", "" and "B", giving the names A and B with only B marked deep.
        if (part.empty()) {
            nextDeep = true;
        } else {
            names.emplace_back(part);
            deep.push_back(nextDeep);
            nextDeep = false;
        }
        start = end + 1;
    }

    // A null parent stands for the scene itself. Leaving out an object being destroyed also hides
    // everything below it.
    auto childrenOf = [](const GameObject* parent) {
        std::vector<GameObject*> kids;
        if (parent) {
            for (const auto& child : parent->children())
                if (IsLive(child.get())) kids.push_back(child.get());
        } else {
            for (const auto& root : Engine::Runtime::Roots())
                if (IsLive(root.get())) kids.push_back(root.get());
        }
        return kids;
    };
    auto descendantsOf = [&](const GameObject* parent) {
        std::vector<GameObject*> all;
        std::vector<GameObject*> stack = childrenOf(parent);
        std::reverse(stack.begin(), stack.end());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            all.push_back(o);
            auto kids = childrenOf(o);
            for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
        }
        return all;
    };

    std::vector<const GameObject*> current{from};
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<const GameObject*> next;
        for (const GameObject* at : current) {
            for (GameObject* candidate : deep[i] ? descendantsOf(at) : childrenOf(at)) {
                if (candidate->name != names[i]) continue;
                // Nested matches can reach one object twice: for "//A//B", a B below two nested As
                // is found through both.
                if (std::find(next.begin(), next.end(), candidate) == next.end()) next.push_back(candidate);
            }
        }
        current = std::move(next);
    }
    std::vector<GameObject*> found;
    // Without names, current still holds the start itself, which is not a match.
    if (names.empty()) return found;
    for (const GameObject* o : current) found.push_back(const_cast<GameObject*>(o));
    return found;
}

}  // namespace Engine
