#pragma once
// The attributes every vertex kind shares (position, uv, colour), pointed at the bound buffer.
#include <cstddef>

#include "engine/render/gl_api.h"
#include "engine/render/shader.h"

namespace vel {

template <class V>
void pointSharedAttributes() {
  gl::EnableVertexAttribArray(ShaderProgram::kPosition);
  gl::EnableVertexAttribArray(ShaderProgram::kTexCoord);
  gl::EnableVertexAttribArray(ShaderProgram::kColor);
  // Offsets into the bound buffer, passed as pointers by the GL API.
  gl::VertexAttribPointer(ShaderProgram::kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
  gl::VertexAttribPointer(ShaderProgram::kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, u)));
  gl::VertexAttribPointer(ShaderProgram::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, color)));
}

}  // namespace vel
