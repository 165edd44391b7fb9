#pragma once
// A linked GL program. Sources are written in GLSL ES 1.00 without a #version line; the prefix for
// ES or desktop GLSL 1.20 is added here.
#include <memory>
#include <string_view>

namespace vel {

class ShaderProgram {
 public:
  // Attribute locations every program binds: position, texture coordinate, colour, and the dark
  // colour of two-colour tints.
  static constexpr unsigned kPosition = 0, kTexCoord = 1, kColor = 2, kDark = 3;

  // Null (and a logged compile/link log) on failure.
  static std::unique_ptr<ShaderProgram> create(std::string_view vertexSource, std::string_view fragmentSource,
                                               bool es);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  unsigned glId() const { return id_; }
  int uniform(const char* name) const;

 private:
  ShaderProgram() = default;
  unsigned id_ = 0;
  unsigned long long generation_ = 0;
};

}  // namespace vel
