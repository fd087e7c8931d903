/*
 * Builds an OpenGL program from two source strings and writes its uniforms by name. The
 * constructor compiles each stage, links them and keeps only the program's handle, which the
 * destructor deletes. The setters write to whichever program is in use, so use() has to come
 * before set().
 */
#include "platform/render/GlProgram.h"

#include "platform/core/Error.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace Zerk {

namespace {

std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports counts the closing null and is 0 when there is no log. One zeroed char
    // at the least makes the result an empty string then.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    return text.data();
}

GLuint compile(const char* name, GLenum stage, const char* source) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        std::string log = infoLog(shader, false);
        glDeleteShader(shader);
        throw Error(std::string("[Render] The ") + name +
                    (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                    " shader does not compile: " + log);
    }
    return shader;
}

} // namespace

GlProgram::GlProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the vertex shader is
        // released here.
        glDeleteShader(vs);
        throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Shaders still attached are only marked for deletion and go when the program does, after a
    // failed link as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        std::string log = infoLog(program_, true);
        glDeleteProgram(program_);
        throw Error(std::string("[Render] The ") + name + " shaders do not link: " + log);
    }
}

GlProgram::~GlProgram() {
    glDeleteProgram(program_);
}

// A name that is no active uniform gives location -1, which GL silently ignores.
void GlProgram::set(const char* name, const glm::vec3& v) const {
    glUniform3fv(uniform(name), 1, glm::value_ptr(v));
}

void GlProgram::set(const char* name, const glm::vec4& v) const {
    glUniform4fv(uniform(name), 1, glm::value_ptr(v));
}

void GlProgram::set(const char* name, const glm::mat3& m) const {
    glUniformMatrix3fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

void GlProgram::set(const char* name, const glm::mat4& m) const {
    glUniformMatrix4fv(uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

} // namespace Zerk
