#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/shader.h"
#include "engine/ui/color.h"

namespace Engine::Render {

// How a surface is drawn: a shader and the values of its properties. Shared
// by the renderers that use it through std::shared_ptr: setting a value on a
// shared material changes every renderer that shows it.
//
// A material may be destroyed while others still hold it (Destroy); holders
// then treat it as missing. Main thread only.
class Material {
public:
    // A shader of none draws nothing visible, but the material still keeps values.
    explicit Material(std::shared_ptr<const Shader> shader);

    std::string name;

    const std::shared_ptr<const Shader>& shader() const { return _shader; }
    void SetShader(std::shared_ptr<const Shader> shader) { _shader = std::move(shader); }

    // Whether the shader reads the property.
    bool HasProperty(std::string_view property) const;

    // The main colour: the shader's main colour property, or a colour of the
    // material's own when the shader has none. White until set.
    UI::Color color() const;
    void SetColor(const UI::Color& color);

    // Named values. Values of properties the shader does not read are kept too.
    void SetColor(std::string_view property, const UI::Color& color);
    UI::Color GetColor(std::string_view property) const;  // white when never set
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;  // 0 when never set

    // The queue the material draws in: its own when set (0 and above), else its shader's.
    int renderQueue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; }  // below 0: the shader's

    void Destroy() { _destroyed = true; }
    bool IsDestroyed() const { return _destroyed; }
    // Null or destroyed.
    static bool IsMissing(const std::shared_ptr<Material>& material) {
        return !material || material->IsDestroyed();
    }

private:
    std::shared_ptr<const Shader> _shader;
    std::map<std::string, UI::Color, std::less<>> _colors;
    std::map<std::string, float, std::less<>> _floats;
    UI::Color _ownColor = UI::Color::White();
    int _renderQueue = -1;
    bool _destroyed = false;
};

}  // namespace Engine::Render
