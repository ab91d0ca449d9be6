/*
 * Compiles and links a vertex and a fragment shader into one program, then answers uniform lookups
 * from a cache of names. Until build succeeds, use does nothing and uniform returns -1. The GL
 * calls need a current context, and so does destroying a built program.
 */
#include "backend/desktop/render/GlProgram.h"

#include <vector>

#include "engine/platform/Log.h"

namespace backend::desktop {
namespace {

// Returns 0 after logging a failure. The log buffer holds at least one zeroed char, so an empty
// log still reads as a valid string.
GLuint compile(const std::string& name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(std::size_t(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, GLsizei(log.size()), nullptr, log.data());
    engine::Log::error("Shader '" + name + "' (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                       ") failed to compile: " + log.data());
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlProgram::~GlProgram() {
    if (m_id) glDeleteProgram(m_id);
}

bool GlProgram::build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so one run logs the errors of both; whichever did
    // compile is freed here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader alive until its program is deleted, so these can be released
    // before the link result is known.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        engine::Log::error("Shader program '" + name + "' failed to link: " + log);
        glDeleteProgram(program);
        return false;
    }
    // The old program goes only after a good link, so a failed rebuild keeps it usable. Its cached
    // locations mean nothing in the new program and are dropped too.
    if (m_id) glDeleteProgram(m_id);
    m_id = program;
    m_uniforms.clear();
    return true;
}

void GlProgram::use() const {
    if (m_id) glUseProgram(m_id);
}

GLint GlProgram::uniform(const char* name) {
    if (!m_id) return -1;
    auto it = m_uniforms.find(name);
    if (it != m_uniforms.end()) return it->second;
    // A result of -1 is cached as well, so a missing name is asked of GL once per build.
    const GLint location = glGetUniformLocation(m_id, name);
    m_uniforms.emplace(name, location);
    return location;
}

} // namespace backend::desktop
