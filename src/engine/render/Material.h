#pragma once
// A shared surface description: a colour and named texture slots. Renderers
// hold materials by shared pointer, so changing one (an arena floor's texture)
// changes every renderer that uses it.

#include <map>
#include <memory>
#include <string>

#include <glm/vec4.hpp>

namespace engine {

// A texture is named, and drawn procedurally by the desktop backend.
struct Texture {
    std::string name;
    glm::vec4 tint{1};
};

class Material {
public:
    explicit Material(std::string name = {}) : m_name(std::move(name)) {}

    const std::string& name() const { return m_name; }
    glm::vec4 color() const { return m_color; }
    void setColor(glm::vec4 c) { m_color = c; }

    void setTexture(const std::string& property, std::shared_ptr<Texture> texture) { m_textures[property] = std::move(texture); }
    // Null when the property holds no texture.
    std::shared_ptr<Texture> texture(const std::string& property) const {
        auto it = m_textures.find(property);
        return it == m_textures.end() ? nullptr : it->second;
    }

private:
    std::string m_name;
    glm::vec4 m_color{1};
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
};

} // namespace engine
