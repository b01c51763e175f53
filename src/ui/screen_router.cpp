/*
 * Keeps a list of live screen roots by id and switches between them. Awake and Configure both
 * rebuild that list, which hides every root it takes, and only then show the default screen. Show
 * activates the matching root, hides the others, stores the id and raises the event last, so
 * listeners already read the new id.
 */
#include "src/ui/screen_router.h"

#include <algorithm>

#include "src/navigation/blank_text.h"

namespace Pexor::Features::UI {

void ScreenRouter::Awake() {
    BuildIndex();
    if (!_index.empty()) Show(defaultScreenId);
}

void ScreenRouter::Configure(std::vector<ScreenBinding> bindings, std::string_view initialScreenId) {
    screens = std::move(bindings);
    defaultScreenId = Navigation::IsBlankText(initialScreenId) ? "Home" : std::string(initialScreenId);
    BuildIndex();
    if (!_index.empty()) Show(defaultScreenId);
}

void ScreenRouter::BuildIndex() {
    _index.clear();
    for (const ScreenBinding& binding : screens) {
        Engine::GameObject* root = binding.root.Get();
        if (Navigation::IsBlankText(binding.id) || !root) continue;
        auto existing = std::find_if(_index.begin(), _index.end(),
                                     [&](const auto& entry) { return entry.first == binding.id; });
        // The later root takes over the earlier entry's place, so ids stay unique in the index.
        if (existing != _index.end()) {
            existing->second = root;
        } else {
            _index.emplace_back(binding.id, root);
        }
        root->SetActive(false);
    }
}

void ScreenRouter::Show(std::string_view id) {
    auto target = std::find_if(_index.begin(), _index.end(), [&](const auto& entry) { return entry.first == id; });
    if (target == _index.end()) return;
    // A copy: activation may run handlers that change the router.
    const std::string shown(id);
    // Iterating a copy keeps the loop valid if a handler rebuilds the index.
    const auto entries = _index;
    for (const auto& [screenId, root] : entries) {
        if (Engine::GameObject* object = root.Get()) object->SetActive(screenId == shown);
    }
    _activeScreenId = shown;
    ScreenChanged.Raise(shown);
}

}  // namespace Pexor::Features::UI
