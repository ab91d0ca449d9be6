#pragma once
// The tops' skins: colours and a pattern name the renderer draws from above.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace content {

struct SkinLook {
    std::string name;
    glm::vec4 primary;
    glm::vec4 secondary;
    std::string pattern; // "stripes", "rings", "spiral", "dots", "star", "checker", "halves", "plain"
};

const std::vector<SkinLook>& skins();

} // namespace content
