#include "engine/render/shader.h"

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/render/gl_api.h"

namespace vel {
namespace {

// Vertex positions stay highp: mediump cannot address every pixel of a 1366-unit-tall screen.
constexpr std::string_view kEsVertexPrefix = "#version 100\nprecision highp float;\n";
constexpr std::string_view kEsFragmentPrefix = "#version 100\nprecision mediump float;\n";
// GLSL 1.20 has no precision qualifiers.
constexpr std::string_view kDesktopPrefix = "#version 120\n#define lowp\n#define mediump\n#define highp\n";

GLuint compile(GLenum type, std::string_view body, bool es) {
  std::string src(!es ? kDesktopPrefix : type == GL_VERTEX_SHADER ? kEsVertexPrefix : kEsFragmentPrefix);
  src += body;
  GLuint s = gl::CreateShader(type);
  const char* text = src.c_str();
  gl::ShaderSource(s, 1, &text, nullptr);
  gl::CompileShader(s);
  GLint ok = 0;
  gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    gl::GetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> buf(static_cast<size_t>(len > 1 ? len : 1));
    gl::GetShaderInfoLog(s, static_cast<GLsizei>(buf.size()), nullptr, buf.data());
    log::error(log::format("GL: shader compile failed: %s", buf.data()));
    gl::DeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::create(std::string_view vs, std::string_view fs, bool es) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, es);
  GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, es) : 0;
  if (!f) {
    if (v) gl::DeleteShader(v);
    return nullptr;
  }
  std::unique_ptr<ShaderProgram> p(new ShaderProgram());
  p->generation_ = gl::contextGeneration();
  p->id_ = gl::CreateProgram();
  gl::AttachShader(p->id_, v);
  gl::AttachShader(p->id_, f);
  gl::BindAttribLocation(p->id_, kPosition, "aPosition");
  gl::BindAttribLocation(p->id_, kTexCoord, "aTexCoord");
  gl::BindAttribLocation(p->id_, kColor, "aColor");
  gl::BindAttribLocation(p->id_, kDark, "aDark");
  gl::LinkProgram(p->id_);
  gl::DeleteShader(v);
  gl::DeleteShader(f);
  GLint ok = 0;
  gl::GetProgramiv(p->id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {};
    gl::GetProgramInfoLog(p->id_, sizeof buf, nullptr, buf);
    log::error(log::format("GL: program link failed: %s", buf));
    return nullptr;
  }
  return p;
}

ShaderProgram::~ShaderProgram() {
  if (id_ && gl::contextAlive(generation_)) gl::DeleteProgram(id_);
}

int ShaderProgram::uniform(const char* name) const { return gl::GetUniformLocation(id_, name); }

}  // namespace vel
