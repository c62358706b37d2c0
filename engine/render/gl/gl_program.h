#pragma once
// A linked vertex + fragment shader program with its uniform locations looked
// up once by name. Names are expected to be string literals: locations are
// remembered by the name's address, so a lookup per draw costs no hashing of text.
#include <string_view>
#include <unordered_map>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/gl/gl.h"
#include "engine/render/matrix.h"

namespace rl {

class Log;

class GlProgram {
 public:
  /// Compiles and links; on failure logs the driver's message and leaves the
  /// program invalid (drawing with it then draws nothing).
  GlProgram(Log& log, std::string_view name, const char* vertexSource, const char* fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  bool valid() const { return id_ != 0; }
  void use() const { glUseProgram(id_); }

  void set(const char* name, const Mat4& m);
  void set(const char* name, const Mat3& m);
  void set(const char* name, Vec3 v);
  void set(const char* name, Vec2 v);
  void set(const char* name, Color c);  // vec4
  void set(const char* name, float v);
  void set(const char* name, int v);

 private:
  GLint location(const char* name);
  GLuint id_ = 0;
  std::unordered_map<const char*, GLint> locations_;
};

}  // namespace rl
