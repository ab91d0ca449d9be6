#pragma once
// A linked GLSL program with cached uniform locations. A shader that fails to
// compile or link is logged with its info log; the program then stays empty
// and every use of it is a no-op.

#include <string>
#include <unordered_map>

#include "backend/desktop/render/GlHeaders.h"

namespace backend::desktop {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool build(const std::string& name, const char* vertexSource, const char* fragmentSource);
    bool valid() const { return m_id != 0; }
    void use() const;
    // -1 for an unknown name (which GL ignores on upload).
    GLint uniform(const char* name);

private:
    GLuint m_id = 0;
    std::unordered_map<std::string, GLint> m_uniforms;
};

} // namespace backend::desktop
