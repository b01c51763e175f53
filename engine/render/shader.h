#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Render {

// A shader known to the renderer, by name, with the material properties it
// reads and the render queue its materials draw in by default.
//
// Find looks a name up in the registry of the shaders this build has. The
// registry starts with the built-in shaders and the render pipeline's own;
// a platform (or a test) may take shaders out, as a build that strips unused
// shaders does, and put them back. Main thread only.
class Shader {
public:
    static constexpr int GeometryQueue = 2000;
    static constexpr int TransparentQueue = 3000;

    Shader(std::string name, std::vector<std::string> properties, std::string mainColorProperty,
           int renderQueue = GeometryQueue);

    const std::string& name() const { return _name; }
    bool HasProperty(std::string_view property) const;
    const std::vector<std::string>& properties() const { return _properties; }
    // The colour property a material's main colour is; "" when it has none.
    const std::string& mainColorProperty() const { return _mainColorProperty; }
    int renderQueue() const { return _renderQueue; }

    // The registered shader of that name (exact, case-sensitive); none when
    // this build has no such shader.
    static std::shared_ptr<const Shader> Find(std::string_view name);

    static void Register(std::shared_ptr<const Shader> shader);  // replaces one of the same name
    static void Unregister(std::string_view name);
    static void UnregisterAll();
    // Back to the built-in set.
    static void RestoreBuiltIns();
    // Names of the registered shaders, in registration order.
    static std::vector<std::string> RegisteredNames();

private:
    std::string _name;
    std::vector<std::string> _properties;
    std::string _mainColorProperty;
    int _renderQueue;
};

}  // namespace Engine::Render
