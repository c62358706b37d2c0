/*
 * Builds a GL program from two shader sources and sends uniform values to it. The constructor
 * compiles both stages, links them and keeps a non-zero id only if everything succeeded. The set()
 * overloads find their uniform through location() and write to whichever program is current, so
 * use() has to come first.
 */
#include "engine/render/gl/gl_program.h"

#include <string>

#include "engine/core/log.h"

namespace rl {

namespace {

GLuint compile(Log& log, std::string_view program, GLenum stage, const char* source) {
  GLuint s = glCreateShader(stage);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char message[2048] = {};
    // A driver message longer than 2047 characters is cut off here.
    glGetShaderInfoLog(s, sizeof message, nullptr, message);
    log.error("shader '" + std::string(program) + "' does not compile: " + message);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::GlProgram(Log& log, std::string_view name, const char* vertexSource,
                     const char* fragmentSource) {
  GLuint vs = compile(log, name, GL_VERTEX_SHADER, vertexSource);
  // Compiled even when the vertex stage failed, so one run logs the errors of both.
  GLuint fs = compile(log, name, GL_FRAGMENT_SHADER, fragmentSource);
  if (vs && fs) {
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    // Attribute slots take effect at link time, so they are bound before glLinkProgram. They match
    // the slots the mesh cache fills.
    glBindAttribLocation(id_, 0, "aPosition");
    glBindAttribLocation(id_, 1, "aNormal");
    glLinkProgram(id_);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
      char message[2048] = {};
      glGetProgramInfoLog(id_, sizeof message, nullptr, message);
      log.error("shader '" + std::string(name) + "' does not link: " + message);
      glDeleteProgram(id_);
      id_ = 0;
    }
  }
  // A linked program keeps its attached shaders alive; GL frees them together with it.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

GLint GlProgram::location(const char* name) {
  auto it = locations_.find(name);
  if (it != locations_.end()) return it->second;
  // GL ignores writes to location -1, so setting an absent or optimised-out uniform does nothing.
  // The -1 is remembered too, and the name is not looked up again.
  GLint at = id_ ? glGetUniformLocation(id_, name) : -1;
  locations_.emplace(name, at);
  return at;
}

void GlProgram::set(const char* name, const Mat4& m) {
  glUniformMatrix4fv(location(name), 1, GL_FALSE, m.m);
}
void GlProgram::set(const char* name, const Mat3& m) {
  glUniformMatrix3fv(location(name), 1, GL_FALSE, m.m);
}
void GlProgram::set(const char* name, Vec3 v) { glUniform3f(location(name), v.x, v.y, v.z); }
void GlProgram::set(const char* name, Vec2 v) { glUniform2f(location(name), v.x, v.y); }
void GlProgram::set(const char* name, Color c) { glUniform4f(location(name), c.r, c.g, c.b, c.a); }
void GlProgram::set(const char* name, float v) { glUniform1f(location(name), v); }
void GlProgram::set(const char* name, int v) { glUniform1i(location(name), v); }

}  // namespace rl
